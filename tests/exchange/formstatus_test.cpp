/*
 * Checks the placement record of a note window: its defaults, its INI section text with CRLF line
 * ends, the exact bytes it writes to a stream, and reading back several records laid end to end.
 * SetNote5 builds one desktop window's placement, which the other checks compare against. Name
 * builds the length-prefixed names that the expected byte strings are made of.
 */
#include "exchange/formstatus.h"
#include "model/utilities.h"
#include "persistence/objectstream.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

// The placement of the desktop window of note 5: 300 x 200 at (10, 20), top-most, auto-hide on.
void SetNote5(TQvFormStatus &status)
{
    status.SetFormName(QStringLiteral("FMF5"));
    status.SetSize(TQvUtilities::PackPoint({ 300, 200 }));
    status.SetPos(TQvUtilities::PackPoint({ 10, 20 }));
    status.SetPriority(2);
    status.SetAutoHide(true);
    status.SetInfoExists(true);
}

QByteArray Name(const char *name)
{
    // Names stand in the stream as one length byte followed by the characters, so Name("Size") is
    // the byte 4 followed by Size.
    return QByteArray(1, char(qstrlen(name))) + name;
}

}

TEST(FormStatus, DefaultsAfterConstruction)
{
    const TQvFormStatus status;
    EXPECT_EQ(status.ClassName(), QStringLiteral("TQvFormStatus"));
    EXPECT_EQ(status.FormName(), QString());
    EXPECT_EQ(status.Size(), 0);
    EXPECT_EQ(status.Pos(), 0);
    // A fresh record has priority 1 and auto-hide on, the same values the unplaced records in the
    // library tests carry.
    EXPECT_EQ(status.Priority(), 1);
    EXPECT_TRUE(status.AutoHide());
    EXPECT_FALSE(status.InfoExists());
}

TEST(FormStatus, AsIniSection)
{
    TQvFormStatus status;
    SetNote5(status);
    // Fields come in the order Size, Pos, Priority, AutoHide; FormName becomes the section header,
    // and InfoExists is not written.
    EXPECT_EQ(
        status.AsIniSection(), QStringLiteral("[FMF5]\r\nSize=400300\r\nPos=40010\r\nPriority=2\r\nAutoHide=1\r\n"));

    // The second set of values replaces every written field, so any value left over from SetNote5
    // would show in the text.
    status.SetFormName(QStringLiteral("ORVA_FormMain"));
    status.SetSize(TQvUtilities::PackPoint({ 250, 600 }));
    status.SetPos(TQvUtilities::PackPoint({ -5, -1 }));
    status.SetPriority(1);
    status.SetAutoHide(false);
    EXPECT_EQ(status.AsIniSection(),
        QStringLiteral("[ORVA_FormMain]\r\nSize=1200250\r\nPos=44002005\r\nPriority=1\r\nAutoHide=0\r\n"));
}

// The records as they stand in library files: Tag and an empty FormName are left out, the other
// ordinals are always written, in declaration order.
TEST(FormStatus, RecordBytes)
{
    const QByteArray header = Hex("54504630") + Name("TQvFormStatus") + Hex("00");

    const TQvFormStatus defaults;
    QByteArray bytes;
    WriteObject(bytes, defaults);
    EXPECT_EQ(bytes.toHex(' '),
        (header + Name("Size") + Hex("0200") + Name("Pos") + Hex("0200") + Name("Priority") + Hex("0201")
            + Name("AutoHide") + Hex("09") + Name("InfoExists") + Hex("08") + Hex("0000"))
            .toHex(' '));

    TQvFormStatus note5;
    SetNote5(note5);
    bytes.clear();
    WriteObject(bytes, note5);
    EXPECT_EQ(bytes.toHex(' '),
        (header + Name("FormName") + Hex("06") + Name("FMF5") + Name("Size") + Hex("04 AC1B0600") + Name("Pos")
            + Hex("04 4A9C0000") + Name("Priority") + Hex("0202") + Name("AutoHide") + Hex("09") + Name("InfoExists")
            + Hex("09") + Hex("0000"))
            .toHex(' '));
}

// Three records are written back to back and must read back in turn, with the buffer ending
// exactly after the last one, so no read takes too few or too many bytes.
TEST(FormStatus, RecordRoundTrip)
{
    TQvFormStatus note5;
    SetNote5(note5);
    TQvFormStatus hidden;
    hidden.SetFormName(QStringLiteral("FMF2147483646"));
    hidden.SetSize(TQvUtilities::PackPoint({ 1999, 1999 }));
    hidden.SetPos(TQvUtilities::PackPoint({ -1999, -1999 }));
    hidden.SetAutoHide(false);
    hidden.SetInfoExists(true);
    hidden.SetTag(7);
    const TQvFormStatus defaults;
    const TQvFormStatus *written[] = { &note5, &hidden, &defaults };

    // Back to back, as the placements stand between the notes of a library file.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    for (const TQvFormStatus *s : written)
        WriteObject(buffer, *s);
    buffer.seek(0);
    for (const TQvFormStatus *s : written) {
        SCOPED_TRACE(s->FormName().toStdString());
        // Read over values that differ from the record, so every property must really be assigned.
        TQvFormStatus read;
        read.SetFormName(QStringLiteral("stale"));
        read.SetPriority(0);
        read.SetSize(-1);
        read.SetPos(-1);
        read.SetAutoHide(!s->AutoHide());
        read.SetInfoExists(!s->InfoExists());
        ReadObject(buffer, read);
        EXPECT_EQ(read.Tag(), s->Tag());
        EXPECT_EQ(read.Size(), s->Size());
        EXPECT_EQ(read.Pos(), s->Pos());
        EXPECT_EQ(read.Priority(), s->Priority());
        EXPECT_EQ(read.AutoHide(), s->AutoHide());
        EXPECT_EQ(read.InfoExists(), s->InfoExists());
        // An empty name is not written, so the stale name may remain; the name is compared only
        // when one was written.
        if (!s->FormName().isEmpty())
            EXPECT_EQ(read.FormName(), s->FormName());
    }
    EXPECT_TRUE(buffer.atEnd());
}
