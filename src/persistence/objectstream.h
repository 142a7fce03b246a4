#pragma once

#include "persistence/property.h"

#include <QByteArray>

class QIODevice;
class TQvByteReader;

// Object records: the byte form of one persisted object ("TPF0", class name, component name,
// property records, two end markers).

// Appends one record of object at the stream's current position.
void WriteObject(QIODevice &stream, const TQvPersistent &object);
// Appends one record of object to bytes.
void WriteObject(QByteArray &bytes, const TQvPersistent &object);

// Reads one record from the stream's current position into the existing object, through its
// setters, and leaves the stream directly behind the record. The stream must be random-access.
void ReadObject(QIODevice &stream, TQvPersistent &object);
void ReadObject(TQvByteReader &reader, TQvPersistent &object);
