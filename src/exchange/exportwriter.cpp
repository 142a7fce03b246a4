/*
 * Constructs the abstract export writer base, passing its owner to TQvComponent.
 */
#include "exchange/exportwriter.h"

TQvExportWriter::TQvExportWriter(QObject *owner)
    : TQvComponent(owner)
{ }
