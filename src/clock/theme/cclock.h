#pragma once

#include "persistence/storablelist.h"

class TQvCClockInfo;
class TQvCClockPart;

// A clock theme: a header and a stack of layers, bottom layer first, kept in "DefClock.qvcp" as a
// compressed list file whose content starts with the header record. Announced with $8003.
class TQvCClock final : public TQvStorableList
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvCClock)

public:
    explicit TQvCClock(QObject *owner = nullptr);

    // Owned by the theme; read and written in place.
    TQvCClockInfo *ClockInfo() const { return m_clockInfo; }

    QString GetFileName() const override;
    quint32 GetNotifyMessage() const override;
    TQvStorableListItem *CreateItem() override;
    bool GetCompressed() const override { return true; }
    // The header record, then the count and the parts.
    void ReadItems(TQvByteReader &reader) override;
    void WriteItems(QByteArray &bytes) const override;

    TQvCClockPart *PartAt(int index) const;
    // A new part owned by this theme, with defaults and a fresh key, not yet added.
    TQvCClockPart *NewPart();

private:
    TQvCClockInfo *m_clockInfo;
};
