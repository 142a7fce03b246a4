/*
 * Renders one window placement as a placement-store section and publishes its fields by name for
 * the record streaming. AsIniSection writes the header and four keys; the property table is built
 * once and shared by every instance.
 */
#include "exchange/formstatus.h"

TQvFormStatus::TQvFormStatus(QObject *owner)
    : TQvComponent(owner)
{ }

QString TQvFormStatus::AsIniSection() const
{
    const auto line
        = [](const char *key, int value) { return QStringLiteral("%1=%2\r\n").arg(QLatin1String(key)).arg(value); };
    // AutoHide goes out as 1 or 0, and InfoExists never enters the section.
    return QStringLiteral("[%1]\r\n").arg(m_formName) + line("Size", m_size) + line("Pos", m_pos)
        + line("Priority", m_priority) + line("AutoHide", m_autoHide ? 1 : 0);
}

const TQvPropTable &TQvFormStatus::PublishedProperties() const
{
    using F = TQvFormStatus;
    // A function-local static, built on the first call and then returned to every instance.
    static const TQvPropTable table = [] {
        return TQvPropTable {
            ComponentTagProperty<F>(),
            QvProp::String<F>(QStringLiteral("FormName"), &F::FormName, &F::SetFormName),
            QvProp::Integer<F>(QStringLiteral("Size"), &F::Size, &F::SetSize),
            QvProp::Integer<F>(QStringLiteral("Pos"), &F::Pos, &F::SetPos),
            QvProp::Integer<F>(QStringLiteral("Priority"), &F::Priority, &F::SetPriority),
            QvProp::Boolean<F>(QStringLiteral("AutoHide"), &F::AutoHide, &F::SetAutoHide),
            QvProp::Boolean<F>(QStringLiteral("InfoExists"), &F::InfoExists, &F::SetInfoExists),
        };
    }();
    return table;
}
