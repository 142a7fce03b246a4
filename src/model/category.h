#pragma once

#include "persistence/property.h"
#include "persistence/storablelist.h"

class TQvNoteManager;

// A group of notes with a caption, a description and a colour; notes refer to it by key.
class TQvCategory final : public TQvStorableListItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TQvCategory)

public:
    // owner must be the category list.
    explicit TQvCategory(QObject *owner);

    void SetDefaults() override;
    bool IsEqual(const TQvStorableListItem &item, bool ignoreKey) const override;
    void Assign(const TQvStorableListItem &source) override;
    const TQvPropTable &PublishedProperties() const override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &v) { m_caption = v; }
    QString Description() const { return m_description; }
    void SetDescription(const QString &v) { m_description = v; }
    TColor Color() const { return m_color; }
    void SetColor(TColor v) { m_color = v; }

    // The stored notes of this category, in note-list order; notes must be empty.
    void GetNotesOfMe(TQvItemList &notes) const;
    // One mark per note of the note list: true where the note belongs to this category.
    QList<bool> GetNoteMarks() const;

private:
    TQvNoteManager *Notes() const;

    QString m_caption;
    QString m_description;
    TColor m_color = 0;
};
