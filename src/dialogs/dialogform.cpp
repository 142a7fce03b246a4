/*
 * Gives dialogs their shared behaviour on top of TQvForm: a fixed, centred window with the caption
 * buttons hidden and the body palette. A default button and a cancel button are held in QPointer
 * members, so a deleted button reads as null. keyPressEvent routes Enter and Escape to those
 * buttons before anything else sees the keys. Translated turns a language key into text, falling
 * back to the key and its arguments when translation throws.
 */
#include "dialogs/dialogform.h"

#include "dialogs/dialogstyle.h"
#include "i18n/translator.h"
#include "model/appobj.h"
#include "persistence/error.h"
#include "windows/glyphlabel.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TQvDialogForm::TQvDialogForm(TQvAppObj *appObj, const QSize &size)
    : TQvForm(appObj)
{
    setFixedSize(size);
    // The casts give the initializer list a single element type, so all three caption buttons can
    // be hidden in one loop.
    for (QWidget *button : { static_cast<QWidget *>(LabelMinimize()), static_cast<QWidget *>(LabelMaximize()),
             static_cast<QWidget *>(LabelClose()) })
        button->hide();
    QvDialogStyle::ApplyBody(PanelClient());
    CentreOnScreen();
}

void TQvDialogForm::InitDefaults()
{
    TQvForm::InitDefaults();
    SetFormPriority(2);
}

void TQvDialogForm::PrepareLayout()
{
    TQvForm::PrepareLayout();
    CentreOnScreen();
    if (m_defaultButton)
        m_defaultButton->setDefault(true);
}

void TQvDialogForm::SetDefaultButton(QPushButton *button)
{
    // Only one button carries the default flag: the previous one loses it, and passing null leaves
    // no default.
    if (m_defaultButton)
        m_defaultButton->setDefault(false);
    m_defaultButton = button;
    if (button)
        button->setDefault(true);
}

void TQvDialogForm::SetCancelButton(QAbstractButton *button)
{
    m_cancelButton = button;
}

void TQvDialogForm::ShowHintsIn(QLabel *label)
{
    SetHintLabel(label);
    label->setText(Translated(QStringLiteral("S003")));
    QvDialogStyle::MakeSecondary(label);
}

void TQvDialogForm::SetTabChain(std::initializer_list<QWidget *> controls)
{
    QWidget *previous = nullptr;
    // Links each control to the next: {a, b, c} gives a to b and b to c; an empty or one-control
    // list changes nothing.
    for (QWidget *control : controls) {
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

void TQvDialogForm::CentreOnScreen()
{
    const QRect screen = PrimaryScreenRect();
    // Integer halves of the spare room: a 373-pixel-wide window on a 1920-pixel screen starting at
    // 0 goes to x = 773.
    move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2);
}

void TQvDialogForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // With an absent or disabled cancel button, Escape goes on to the base class.
        if (m_cancelButton && m_cancelButton->isEnabled()) {
            m_cancelButton->click();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Controls that have no use for Enter pass it on to here; a focused push button takes it itself.
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        // m_defaultButton reads null once that button is deleted, so target may be null here.
        QPushButton *target = focused ? focused : m_defaultButton.data();
        if (target && target->isEnabled() && target->isVisible()) {
            target->click();
            event->accept();
            return;
        }
        break;
    }
    default:
        break;
    }
    // Every key not taken above goes to the base form.
    TQvForm::keyPressEvent(event);
}

QString TQvDialogForm::Translated(const QString &key, const QVariantList &arguments) const
{
    const TQvAppObj *app = AppObj();
    try {
        // Without an application object the key itself is used as the format.
        const QString format = app ? app->Translator()->Translate(key) : key;
        return TQvTranslator::FormatText(format, arguments);
    } catch (const EQvError &) {
        // An unreadable language file or a damaged text: the key and the details still say what happened.
        QStringList parts { key };
        // Example: key K with the arguments 3 and "x" gives "K: 3: x".
        for (const QVariant &argument : arguments)
            parts.append(argument.toString());
        return parts.join(QStringLiteral(": "));
    }
}
