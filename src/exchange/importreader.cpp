/*
 * Constructs the abstract import reader base, passing its owner to TQvComponent.
 */
#include "exchange/importreader.h"

TQvImportReader::TQvImportReader(QObject *owner)
    : TQvComponent(owner)
{ }
