#pragma once

#include "i18n/translator.h"
#include "model/options.h"
#include "model/settings.h"
#include "platform/autostart.h"

#include <QFile>
#include <QTest>
#include <memory>

#include "windows/formfixture.h"

// A program folder with the shipped English texts and saved default options, the application
// object and its window manager. Dialogs are freed by the base's FreeAllForms.
class DialogFixture : public FormFixture
{
protected:
    DialogFixture()
    {
        QFile shipped(QStringLiteral(ORVELLA_SOURCE_DIR "/resources/Language/Default.qvlp"));
        if (!shipped.open(QIODevice::ReadOnly))
            throw std::runtime_error("the shipped language file cannot be read");
        folder.Write(QStringLiteral("Language/Default.qvlp"), shipped.readAll());
        app.Options()->Save();
    }

    // The settings as the options file holds them now, read without touching the autostart entry.
    std::unique_ptr<TQvOptions> StoredOptions()
    {
        const bool before = QvAutoStart::Suppressed();
        QvAutoStart::SetSuppressed(true);
        auto stored = std::make_unique<TQvOptions>(&app);
        stored->LoadFromFile(folder.File(QStringLiteral("Options.qvod")));
        QvAutoStart::SetSuppressed(before);
        return stored;
    }

    QString Translated(const char *key) { return app.Translator()->Translate(QString::fromLatin1(key)); }

    // Keys go where the user's keys go: to the focused control, else the window.
    static void PressKey(QWidget &window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = window.focusWidget() ? window.focusWidget() : &window;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
};
