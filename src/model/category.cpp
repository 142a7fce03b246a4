/*
 * Implements a category item of the category list: its caption, description and colour with their
 * defaults, equality and copying, the property table used to store it, and two scans of the note
 * list. Both scans pick out the notes whose category key equals this category's key. They reach
 * the note list through the application object and give an empty result when there is none.
 */
#include "model/category.h"

#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "persistence/colors.h"
#include "persistence/error.h"

TQvCategory::TQvCategory(QObject *owner)
    : TQvStorableListItem(owner)
{
    SetDefaults();
}

void TQvCategory::SetDefaults()
{
    TQvStorableListItem::SetDefaults();
    const TQvAppObj *app = GetAppObj();
    // Without an application object the defaults keep the untranslated keys.
    m_caption = app ? app->Translator()->Translate(QStringLiteral("S006")) : QStringLiteral("S006");
    m_description = app ? app->Translator()->Translate(QStringLiteral("S007")) : QStringLiteral("S007");
    m_color = QvColors::clWindowText;
}

bool TQvCategory::IsEqual(const TQvStorableListItem &item, bool ignoreKey) const
{
    const auto *o = qobject_cast<const TQvCategory *>(&item);
    // Own fields are compared first, then the base comparison, which receives ignoreKey.
    return o && o->m_caption == m_caption && o->m_description == m_description && o->m_color == m_color
        && TQvStorableListItem::IsEqual(item, ignoreKey);
}

void TQvCategory::Assign(const TQvStorableListItem &source)
{
    // Fields are copied only from another category; the base part is assigned from any item.
    if (const auto *o = qobject_cast<const TQvCategory *>(&source)) {
        m_caption = o->m_caption;
        m_description = o->m_description;
        m_color = o->m_color;
    }
    TQvStorableListItem::Assign(source);
}

const TQvPropTable &TQvCategory::PublishedProperties() const
{
    using C = TQvCategory;
    // Built once, on the first call, and shared by all categories: base properties first, then
    // these three.
    static const TQvPropTable table = [] {
        TQvPropTable t = BaseProperties();
        t << QvProp::String<C>(QStringLiteral("Caption"), &C::Caption, &C::SetCaption)
          << QvProp::String<C>(QStringLiteral("Description"), &C::Description, &C::SetDescription)
          << QvProp::Color<C>(QStringLiteral("Color"), &C::Color, &C::SetColor);
        return t;
    }();
    return table;
}

TQvNoteManager *TQvCategory::Notes() const
{
    const TQvAppObj *app = GetAppObj();
    return app ? app->NoteManager() : nullptr;
}

void TQvCategory::GetNotesOfMe(TQvItemList &notes) const
{
    // A filled list is refused with an error instead of being appended to, so callers get only
    // this category's notes.
    if (!notes.isEmpty()) {
        throw EQvError(QStringLiteral("Internal Error: The L object passed to|function TQvCategory.GetNotesOfMe(L: "
                                      "TStringList): Boolean;|is not empty."));
    }
    const TQvNoteManager *manager = Notes();
    if (!manager)
        return;
    for (TQvStorableListItem *item : manager->Items()) {
        if (static_cast<const TQvNote *>(item)->CategoryKey() == Key())
            notes.append(item);
    }
}

QList<bool> TQvCategory::GetNoteMarks() const
{
    QList<bool> marks;
    const TQvNoteManager *manager = Notes();
    if (!manager)
        return marks;
    // One entry per note in list order, so index i of the result matches note i of the note list.
    marks.reserve(manager->Count());
    for (const TQvStorableListItem *item : manager->Items())
        marks.append(static_cast<const TQvNote *>(item)->CategoryKey() == Key());
    return marks;
}
