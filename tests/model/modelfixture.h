/*
 * Fixture shared by the model tests: each test gets a fresh temporary program folder, an
 * application object rooted in it and a fake window side that records the notices it receives. The
 * constructor first writes a language file whose strings the tests compare against. It then loads
 * the default options and hands the fake windows to the application. The helpers create notes and
 * categories through the managers and add them with AddItem. Captions reads the note list back in
 * its current order, which the sort tests compare with their expected tables.
 */
#pragma once

#include "model/appobj.h"
#include "model/category.h"
#include "model/categorymanager.h"
#include "model/note.h"
#include "model/notemanager.h"
#include "model/options.h"
#include "model/settings.h"
#include "persistence/error.h"

#include <gtest/gtest.h>

#include "support/testsupport.h"

// A program folder with a language file, the application object with its managers and a recording
// window side. Settings start from their defaults.
class ModelTest : public ::testing::Test
{
protected:
    ModelTest()
    {
        // S004 and S005 are the caption and text a new note gets, as
        // NewNoteHasTheDocumentedDefaults checks; the other keys supply the remaining texts under
        // the same names.
        folder.Write(QStringLiteral("Language/Default.qvlp"),
            "[Strings]\r\n"
            "S002=Orvella\r\n"
            "S004=New note\r\n"
            "S005=Note text\r\n"
            "S006=New category\r\n"
            "S007=Category description\r\n"
            "S009=(no category)\r\n"
            "S010=%d notes in %s: what now?\r\n"
            "S011=Delete\r\n"
            "S012=%d notes in %s. Delete them too?\r\n"
            "S013=%s cannot be deleted.\r\n"
            "R011=Move\r\n"
            "R012=Move all\r\n"
            "R013=Delete notes\r\n"
            "R014=Delete all notes\r\n"
            "E001=Key taken.\r\n");
        app.Options()->LoadDefaults();
        app.SetWindowServices(&windows);
    }

    // These accessors dereference the application's members without checks; they rely on the
    // application object having built its managers.
    TQvSettings &Settings() { return *app.Options()->Settings(); }
    TQvNoteManager &Notes() { return *app.NoteManager(); }
    TQvCategoryManager &Categories() { return *app.CategoryManager(); }

    // Adds a note silently (no notice, no save) and returns the stored note.
    TQvNote *AddNote(const QString &caption, int categoryKey = 0)
    {
        TQvNote *note = Notes().NewNote();
        note->SetNoteCaption(caption);
        note->SetCategoryKey(categoryKey);
        EXPECT_TRUE(Notes().AddItem(note));
        return note;
    }

    // A negative key keeps the key NewCategory assigned; zero or more replaces it before the
    // category is added.
    TQvCategory *AddCategory(const QString &caption, int key = -1)
    {
        TQvCategory *category = Categories().NewCategory();
        category->SetCaption(caption);
        if (key >= 0)
            category->SetKey(key);
        // A failed AddItem fails the test, but the category is still returned so the test can go
        // on.
        EXPECT_TRUE(Categories().AddItem(category));
        return category;
    }

    // Items are cast to TQvNote without a check, so this assumes the note manager holds only
    // notes; the order is whatever the last Sort or addition left.
    QStringList Captions() const
    {
        QStringList captions;
        for (const TQvStorableListItem *item : app.NoteManager()->Items())
            captions.append(static_cast<const TQvNote *>(item)->NoteCaption());
        return captions;
    }

    TestAppFolder folder;
    // Declared after folder: members are built in declaration order, so folder.Path() already
    // names the written folder when app is constructed.
    TQvAppObj app { folder.Path() };
    FakeWindowServices windows;
};
