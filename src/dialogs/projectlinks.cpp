/*
 * One function-local static holds the address; it is trimmed both when it is first set from the
 * build macro and when SetHome replaces it.
 */
#include "dialogs/projectlinks.h"

namespace {

QString &Address()
{
    static QString address = QStringLiteral(ORVELLA_PROJECT_URL).trimmed();
    return address;
}

}

QString QvProjectLinks::Home()
{
    return Address();
}

void QvProjectLinks::SetHome(const QString &address)
{
    Address() = address.trimmed();
}
