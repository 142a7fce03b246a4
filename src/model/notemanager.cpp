/*
 * Keeps the list of notes on top of the storable list: it makes notes, orders them by the sort key
 * and direction held in the settings, and deletes or recategorises them in batches. The settings
 * and the category manager are found through the application object and cached once found; the
 * translated default texts are looked up once per file read. CompareItems orders any two notes,
 * and SortItems takes a faster path for the caption key. Deleting goes through
 * DeleteWithPlacements, which erases the window placements of the notes that are really gone once
 * the deletion ends.
 */
#include "model/notemanager.h"

#include "i18n/filenames.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/options.h"
#include "model/settings.h"
#include "persistence/ansicodepage.h"
#include "persistence/windowservices.h"
#include "platform/inifile.h"

#include <array>

namespace {

// The code-page byte of a character; characters the code page lacks sort after all of them.
int SortByte(char16_t c)
{
    // Lower-case a to z become their upper-case code without the code-page lookup: 'b' gives 98 -
    // 32 = 66, the code of 'B'.
    if (c >= 'a' && c <= 'z')
        return c - ('a' - 'A');
    const int b = QvAnsi::ByteOf(c);
    // Adding the character's own code to 0x100 keeps two missing characters apart, ordered by
    // their codes.
    return b >= 0 ? b : 0x100 + c;
}

// The flag orders below compare these texts with CompareText, so true and false order as the first
// characters of "-1" and "0" do in the code page.
const QString BoolTrue = QStringLiteral("-1");
const QString BoolFalse = QStringLiteral("0");

const QString &BoolText(bool value)
{
    return value ? BoolTrue : BoolFalse;
}

// Gives the deadline order as -1, 0 or 1: an int cast of a difference such as 0.25 of a day would
// make it 0 and call the notes equal.
int Sign(double v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// The values of the SortBy setting, 0 to 8 in this order; 0 leaves the notes unsorted.
enum SortKey { Unsorted, ByCaption, ByPriority, ByCategory, ByDone, ByDesktop, ByHighlighted, ByDeadline, ByFolded };

}

TQvNoteManager::TQvNoteManager(QObject *owner)
    : TQvStorableList(owner)
{ }

QString TQvNoteManager::GetFileName() const
{
    return FileNameOr(QvFileNames::Notes);
}

quint32 TQvNoteManager::GetNotifyMessage() const
{
    return QvMessages::NotesChanged;
}

TQvStorableListItem *TQvNoteManager::CreateItem()
{
    return new TQvNote(this);
}

TQvNote *TQvNoteManager::NewNote()
{
    return new TQvNote(this);
}

TQvNote *TQvNoteManager::NoteAt(int index) const
{
    return static_cast<TQvNote *>(ItemByIndex(index));
}

TQvNote *TQvNoteManager::NoteByKey(int key) const
{
    return static_cast<TQvNote *>(ItemByKey(key));
}

const TQvSettings *TQvNoteManager::Settings() const
{
    // A null result is not cached: without an application object the next call looks again.
    if (!m_settings) {
        const TQvAppObj *app = GetAppObj();
        m_settings = app ? app->Options()->Settings() : nullptr;
    }
    return m_settings;
}

const TQvCategoryManager *TQvNoteManager::Categories() const
{
    // Cached the same way as the settings.
    if (!m_categories) {
        const TQvAppObj *app = GetAppObj();
        m_categories = app ? app->CategoryManager() : nullptr;
    }
    return m_categories;
}

bool TQvNoteManager::GetSorted() const
{
    const TQvSettings *s = Settings();
    // Only sort key 0 leaves the list unsorted; settings that cannot be found also count as
    // unsorted.
    return s && s->SortBy() != 0;
}

QString TQvNoteManager::Translated(const QString &key) const
{
    const TQvAppObj *app = GetAppObj();
    return app ? app->Translator()->Translate(key) : key;
}

QString TQvNoteManager::NewNoteCaption() const
{
    // While ReadItems runs, each new note takes the texts translated once at its start instead of
    // a translator lookup per note.
    return m_loadingTexts ? m_loadingTexts->first : Translated(QStringLiteral("S004"));
}

QString TQvNoteManager::NewNoteText() const
{
    return m_loadingTexts ? m_loadingTexts->second : Translated(QStringLiteral("S005"));
}

QSize TQvNoteManager::ScreenSize() const
{
    const TQvAppObj *app = GetAppObj();
    if (app && app->WindowServices())
        return app->WindowServices()->PrimaryScreenSize();
    // Without an application object or its window services, a fixed 1024 by 768 screen is assumed.
    return { 1024, 768 };
}

void TQvNoteManager::ReadItems(TQvByteReader &reader)
{
    // The texts are set before the base reads the items, and the Reset guard's destructor clears
    // them on every way out of this method, also when the read throws, so notes made later
    // translate again.
    m_loadingTexts.emplace(Translated(QStringLiteral("S004")), Translated(QStringLiteral("S005")));
    struct Reset
    {
        std::optional<std::pair<QString, QString>> &texts;
        ~Reset() { texts.reset(); }
    } reset { m_loadingTexts };
    TQvStorableList::ReadItems(reader);
}

int TQvNoteManager::CompareText(const QString &a, const QString &b)
{
    return CompareText(QStringView(a), QStringView(b));
}

int TQvNoteManager::CompareText(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar *pa = a.constData();
    const QChar *pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        // Equal characters skip the code-page lookup; unequal ones may still share a sort byte, as
        // 'a' and 'A' do, and then the scan goes on.
        if (pa[i] == pb[i])
            continue;
        const int d = SortByte(pa[i].unicode()) - SortByte(pb[i].unicode());
        if (d != 0)
            return d;
    }
    // Equal over the shorter length, so the lengths decide: "ab" against "ABC" gives 2 - 3 = -1,
    // and "ab" against "AB" gives 0.
    return int(a.size() - b.size());
}

int TQvNoteManager::CompareItems(const TQvStorableListItem *item1, const TQvStorableListItem *item2) const
{
    const TQvSettings *s = Settings();
    // Without settings every pair compares equal.
    if (!s)
        return 0;
    const auto *a = static_cast<const TQvNote *>(item1);
    const auto *b = static_cast<const TQvNote *>(item2);
    const int sortBy = s->SortBy();
    const int down = s->SortDown();

    // Only one of the two has the value: it comes first in both directions (the reversal below
    // undoes this pre-reversal).
    const int onlyA = down != 0 ? 1 : -1;
    int r = 0;
    switch (sortBy) {
    case ByCaption:
        r = CompareText(a->m_noteCaption, b->m_noteCaption);
        break;
    case ByPriority:
        // b minus a, so that ascending order puts the higher priority first: priority 3 against 1
        // gives -2.
        r = b->Priority() - a->Priority();
        break;
    case ByCategory: {
        const TQvCategoryManager *categories = Categories();
        const TQvCategory *ca = categories ? categories->CategoryByKey(a->CategoryKey()) : nullptr;
        const TQvCategory *cb = categories ? categories->CategoryByKey(b->CategoryKey()) : nullptr;
        // A note whose category key finds no category sorts as having none.
        if (ca && cb)
            r = CompareText(ca->Caption(), cb->Caption());
        else if (ca)
            r = onlyA;
        else if (cb)
            r = -onlyA;
        break;
    }
    case ByDone:
        // Negated, so done notes order the other way round from highlighted or desktop notes in
        // the same direction.
        r = -CompareText(BoolText(a->Finished()), BoolText(b->Finished()));
        break;
    case ByDesktop:
        r = CompareText(BoolText(a->ShowOnDesktop()), BoolText(b->ShowOnDesktop()));
        break;
    case ByHighlighted:
        r = CompareText(BoolText(a->Highlighted()), BoolText(b->Highlighted()));
        break;
    case ByDeadline: {
        const bool hasA = a->Deadline() != QvDateTime::NotSet;
        const bool hasB = b->Deadline() != QvDateTime::NotSet;
        // Traced: a has a deadline and b none; ascending (down 0) gives r = -1, so a comes first;
        // descending (down 1) gives r = 1, reversed to -1, so a still comes first.
        if (hasA && hasB)
            r = Sign(a->Deadline() - b->Deadline());
        else if (hasA)
            r = onlyA;
        else if (hasB)
            r = -onlyA;
        break;
    }
    case ByFolded:
        r = -CompareText(BoolText(a->Unfold()), BoolText(b->Unfold()));
        break;
    default:
        break;
    }
    // Any sort key but Unsorted, an unknown one included, falls back to the caption for ties;
    // Unsorted stays 0 for every pair.
    if (r == 0 && sortBy != Unsorted)
        r = CompareText(a->m_noteCaption, b->m_noteCaption);
    // Only SortDown 1 reverses, and the reversal also covers the caption tie-break.
    if (down == 1)
        r = -r;
    return r;
}

void TQvNoteManager::SortItems(TQvItemList::iterator first, TQvItemList::iterator last) const
{
    const TQvSettings *s = Settings();
    // Any key but the caption, and missing settings, use the base list's sort.
    if (!s || s->SortBy() != ByCaption) {
        TQvStorableList::SortItems(first, last);
        return;
    }
    // The sort bytes of the first twenty characters, packed so that the heads compare as CompareText
    // compares those characters (a shorter caption's missing ones as 0, the rare bytes above 16 bits
    // as the largest): most comparisons end at the head, without reading the captions, and equal
    // heads compare the whole captions.
    constexpr int HeadWords = 5;
    constexpr int CharsPerWord = 4;
    constexpr int BitsPerChar = 16;
    struct Keyed
    {
        std::array<quint64, HeadWords> head;
        QStringView caption;
        TQvStorableListItem *item;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(last - first));
    for (auto it = first; it != last; ++it) {
        const QString &caption = static_cast<const TQvNote *>(*it)->m_noteCaption;
        Keyed k { {}, caption, *it };
        for (int i = 0; i < HeadWords * CharsPerWord; ++i) {
            const int byte = i < caption.size() ? std::min(SortByte(caption[i].unicode()), 0xFFFF) : 0;
            quint64 &word = k.head[size_t(i / CharsPerWord)];
            // Traced for the caption "b": i = 0 puts 66 into word 0, the next three shifts move it
            // to the top 16 bits (66 << 48), and each later position adds 0, so the first
            // character weighs most.
            word = (word << BitsPerChar) | quint64(byte);
        }
        keyed.push_back(k);
    }
    const bool down = s->SortDown() == 1;
    // As the comparison of the notes: descending reverses the order, and equal captions keep theirs.
    const auto before = [down](const Keyed &a, const Keyed &b) {
        // std::array compares its words in order, so the first differing word, and in it the
        // highest differing 16 bits, decide as the first differing character does.
        int r = a.head == b.head ? CompareText(a.caption, b.caption) : (a.head < b.head ? -1 : 1);
        if (down)
            r = -r;
        return r < 0;
    };
    // stable_sort keeps notes whose captions compare equal in their old order in both directions,
    // since a reversed 0 stays 0 and is never "before".
    std::stable_sort(keyed.begin(), keyed.end(), before);
    auto out = first;
    for (const Keyed &k : keyed)
        *out++ = k.item;
}

void TQvNoteManager::DeleteWithPlacements(const std::function<void()> &deleteNotes, const QList<int> &keys)
{
    TQvAppObj *app = GetAppObj();
    // A store that cannot be read stops the deletion before anything changed.
    if (app)
        app->PlacementStore();
    // The windows' placements go with their notes, also when the deletion stops part-way. The store
    // is written after the notes file, with the other windows' placements: a kill between the two
    // leaves a few placements of deleted notes, which nothing reads.
    const auto erase = qScopeGuard([&] {
        if (!app)
            return;
        QSet<QString> gone;
        // Only keys no longer in the list count, so a note whose deletion stopped part-way keeps
        // its placement.
        for (int key : keys) {
            if (!KeyExists(key))
                gone.insert(QStringLiteral("FMF") + QString::number(key));
        }
        // All the sections go to EraseSections in one call.
        app->PlacementStore().EraseSections(gone);
    });
    // The guard is declared before this call, so it runs after the deletion, also when deleteNotes
    // throws.
    deleteNotes();
}

void TQvNoteManager::Delete(TQvStorableListItem *item)
{
    // The key is taken while the item still exists, before the deletion runs.
    DeleteWithPlacements([&] { TQvStorableList::Delete(item); }, { item->Key() });
}

void TQvNoteManager::DeleteNotes(const TQvItemList &notes)
{
    // The keys are collected before anything is deleted, and each note is looked up again by its
    // key, so a note that left the list meanwhile, or one listed twice, is skipped.
    QList<int> keys;
    keys.reserve(notes.size());
    for (const TQvStorableListItem *note : notes)
        keys.append(note->Key());
    DeleteWithPlacements(
        [&] {
            // The batch lives for the whole loop, so the list is saved once, when it ends.
            const TQvSaveBatch batch(*this);
            for (int key : keys) {
                if (TQvStorableListItem *stored = ItemByKey(key))
                    TQvStorableList::Delete(stored);
            }
        },
        keys);
}

bool TQvNoteManager::SetNoteCategory(TQvNote *note, int categoryKey)
{
    // An unchanged note reports false, so the caller sends no notice for it and may skip the
    // re-sort.
    if (note->CategoryKey() == categoryKey)
        return false;
    note->SetCategoryKey(categoryKey);
    return true;
}

void TQvNoteManager::SetNotesCategory(const TQvItemList &notes, int categoryKey)
{
    const TQvSaveBatch batch(*this);
    bool changed = false;
    for (TQvStorableListItem *item : notes) {
        if (SetNoteCategory(static_cast<TQvNote *>(item), categoryKey)) {
            NotifyChange(item->Key(), QvChange::Updated, false);
            changed = true;
        }
    }
    // With no note changed, neither the re-sort nor the final notice happens.
    if (changed) {
        Sort();
        // Key -1 with UpdatedMany announces a change of many notes, sent after the re-sort.
        NotifyChange(-1, QvChange::UpdatedMany, false);
    }
}

void TQvNoteManager::ApplyCategoryMarks(int categoryKey, const TQvBoolArray &oldMarks, const TQvBoolArray &newMarks)
{
    TQvItemList joining;
    TQvItemList leaving;
    // Only indices that oldMarks covers are looked at; a shorter newMarks reads as false past its
    // end, so those notes leave the category.
    for (qsizetype i = 0; i < oldMarks.size(); ++i) {
        const bool wanted = newMarks.value(i, false);
        // Unchanged marks and indices with no note are skipped.
        if (oldMarks[i] == wanted || !ItemByIndex(int(i)))
            continue;
        (wanted ? joining : leaving).append(ItemByIndex(int(i)));
    }
    // The outer batch holds both calls, the joining one first.
    const TQvSaveBatch batch(*this);
    SetNotesCategory(joining, categoryKey);
    SetNotesCategory(leaving, 0);
}
