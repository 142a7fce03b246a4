/*
 * Keeps an ordered list of entries, each pairing a registered window with a random key and with
 * the keys of the modal windows that hold it disabled now. Lookups walk that list in order.
 * Broadcasts, modal bracketing and shut-down instead walk a snapshot of guarded pointers, so
 * windows that a receiver frees or registers do not upset the loop. BeginModal appends the modal
 * window's key to every other entry and EndModalByKey removes it, so modal shows can nest. Errors
 * from receivers are gathered and shown later through the event loop by ReportLater.
 */
#include "windows/formmanager.h"

#include "i18n/filenames.h"
#include "model/appobj.h"
#include "model/utilities.h"
#include "persistence/error.h"
#include "windows/form.h"

#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <utility>

TQvFormManager::TQvFormManager(TQvAppObj *appObj)
    : TQvComponent(appObj)
    , m_appObj(appObj)
{
    // Installed before anything else, so the data core can reach the windows from the start; the
    // destructor clears the slot again only if it still points here.
    appObj->SetWindowServices(this);
    // NewOnly makes the open fail, not truncate, should the file appear between the check and the
    // open.
    QFile store(appObj->DataPath() + QvFileNames::FormStatus);
    // A folder that cannot be written to costs only the placements: readers take a missing file as
    // empty, and saving a placement reports its own failure.
    if (!store.exists())
        store.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

TQvFormManager::~TQvFormManager()
{
    // Windows that outlive the manager lose their application object instead of keeping a dangling one.
    const QList<Entry> entries = std::exchange(m_entries, {});
    for (const Entry &entry : entries)
        entry.form->SetAppObj(nullptr);
    // The main window is owned here; the guarded pointer is null if it was freed earlier, and
    // deleting null does nothing.
    delete m_mainForm.data();
    // A manager installed after this one keeps its slot.
    if (m_appObj && m_appObj->WindowServices() == this)
        m_appObj->SetWindowServices(nullptr);
}

TQvFormManager *TQvFormManager::Of(const TQvAppObj *appObj)
{
    // Finds the manager only when it is a direct child of the application object.
    return appObj ? appObj->findChild<TQvFormManager *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

qsizetype TQvFormManager::IndexOf(const TQvForm *form) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].form == form)
            return i;
    }
    return -1;
}

QString TQvFormManager::NewFormKey() const
{
    QString key;
    do {
        // Random numbers are drawn again until no entry has the same key. QString::number never
        // gives an empty string, so an empty key from GetFormKey reliably means the window is not
        // registered.
        key = QString::number(QRandomGenerator::global()->bounded(2147483647));
    } while (std::any_of(m_entries.cbegin(), m_entries.cend(), [&key](const Entry &e) { return e.key == key; }));
    return key;
}

void TQvFormManager::RegisterForm(TQvForm *form)
{
    // Each window therefore has exactly one entry and one key.
    if (!form || IndexOf(form) >= 0)
        return;
    // Disablers start empty, so a window registered while a modal show is up is not held by it.
    m_entries.append({ NewFormKey(), form, {} });
    form->SetAppObj(m_appObj);
}

void TQvFormManager::UnregisterForm(TQvForm *form)
{
    const qsizetype i = IndexOf(form);
    if (i < 0)
        return;
    form->SetAppObj(nullptr);
    m_entries.removeAt(i);
}

QList<TQvForm *> TQvFormManager::Forms() const
{
    QList<TQvForm *> forms;
    forms.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        forms.append(entry.form);
    return forms;
}

QList<QPointer<TQvForm>> TQvFormManager::Snapshot() const
{
    // Guarded pointers turn null when their window is freed, which lets the loops that walk a
    // snapshot skip windows destroyed along the way.
    QList<QPointer<TQvForm>> forms;
    forms.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        forms.append(entry.form);
    return forms;
}

TQvForm *TQvFormManager::GetForm(int index) const
{
    // Any index out of range, including -1 from IndexOfClassName, gives null; FindFormByClassName
    // relies on this.
    return index >= 0 && index < m_entries.size() ? m_entries[index].form : nullptr;
}

QString TQvFormManager::GetFormKey(const TQvForm *form) const
{
    const qsizetype i = IndexOf(form);
    return i < 0 ? QString() : m_entries[i].key;
}

QStringList TQvFormManager::Disablers(const TQvForm *form) const
{
    const qsizetype i = IndexOf(form);
    return i < 0 ? QStringList() : m_entries[i].disablers;
}

TQvForm *TQvFormManager::FindFormByName(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        if (entry.form->objectName() == name)
            return entry.form;
    }
    return nullptr;
}

TQvForm *TQvFormManager::FindFormByClassName(const QString &className) const
{
    return GetForm(IndexOfClassName(className));
}

int TQvFormManager::IndexOfClassName(const QString &className) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].form->ClassName() == className)
            return int(i);
    }
    return -1;
}

int TQvFormManager::CountByClassName(const QString &className) const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(),
        [&className](const Entry &e) { return e.form->ClassName() == className; }));
}

TQvForm *TQvFormManager::NextFormOfSameClass(const TQvForm *form) const
{
    const qsizetype i = IndexOf(form);
    if (i < 0)
        return nullptr;
    const QString className = form->ClassName();
    // Example: with windows of classes A, B, A registered in that order, the first A leads to the
    // third window, and the third A leads to null.
    for (qsizetype j = i + 1; j < m_entries.size(); ++j) {
        if (m_entries[j].form->ClassName() == className)
            return m_entries[j].form;
    }
    return nullptr;
}

void TQvFormManager::Broadcast(quint32 message, qint64 wParam, qint64 lParam)
{
    // The receivers may open or free windows; the copy keeps the loop on the windows of the start.
    QString failure;
    for (const QPointer<TQvForm> &form : Snapshot()) {
        if (!form)
            continue;
        try {
            form->WindowMessage(message, wParam, lParam);
        } catch (const EQvError &e) {
            if (failure.isEmpty())
                failure = e.Message();
        }
    }
    if (!failure.isEmpty())
        ReportLater(failure);
}

qint64 TQvFormManager::NotifySettingsChanged()
{
    qint64 result = -1;
    QString failure;
    for (const QPointer<TQvForm> &form : Snapshot()) {
        if (!form)
            continue;
        try {
            // Result keeps the answer of the last window that returned without throwing.
            result = form->WindowMessage(QvMessages::SettingsChanged, 0, 0);
        } catch (const EQvError &e) {
            if (failure.isEmpty())
                failure = e.Message();
        }
    }
    if (!failure.isEmpty())
        ReportLater(failure);
    return result;
}

void TQvFormManager::ReportLater(const QString &message)
{
    // The sender (a list in the middle of a change) finishes its work first; then the user hears of it.
    QTimer::singleShot(0, this, [this, message] {
        try {
            if (m_appObj)
                m_appObj->MessageDialog(message, QvDialog::ButtonsOk, QvDialog::IconError, QString(), 1, nullptr);
        } catch (const EQvError &) {
            // When the dialog itself fails, the message still reaches the log.
            qWarning("%s", qPrintable(message));
        }
    });
}

void TQvFormManager::BeginModal(TQvForm *form)
{
    // A null form uses the fixed external key; an unregistered form gets an empty key and the call
    // does nothing.
    const QString key = form ? GetFormKey(form) : QString(ExternalFormKey);
    if (key.isEmpty())
        return;
    for (const QPointer<TQvForm> &other : Snapshot()) {
        if (!other || other == form)
            continue;
        other->setEnabled(false);
        const qsizetype i = IndexOf(other);
        if (i < 0)
            continue;
        // The priority is pushed only for the first holder, so nested modals push once. Example:
        // modal A, then modal B over it: window W holds [A, B]; ending B leaves [A] and W stays
        // disabled; ending A empties the list, enables W and pops once.
        if (m_entries[i].disablers.isEmpty())
            other->PushFormPriority(1);
        // The push may have run code that changed the list.
        const qsizetype j = IndexOf(other);
        if (j >= 0)
            m_entries[j].disablers.append(key);
    }
}

void TQvFormManager::EndModal(TQvForm *form)
{
    const QString key = form ? GetFormKey(form) : QString(ExternalFormKey);
    if (!key.isEmpty())
        EndModalByKey(key);
}

void TQvFormManager::EndModalByKey(const QString &key)
{
    const QList<QPointer<TQvForm>> forms = Snapshot();
    for (auto it = forms.crbegin(); it != forms.crend(); ++it) {
        TQvForm *form = *it;
        const qsizetype i = form ? IndexOf(form) : -1;
        if (i < 0)
            continue;
        // removeOne drops a single occurrence of the key.
        m_entries[i].disablers.removeOne(key);
        // Every window whose list is empty after the removal is enabled and has its priority
        // popped.
        if (m_entries[i].disablers.isEmpty()) {
            form->setEnabled(true);
            form->PopFormPriority();
        }
    }
}

void TQvFormManager::SetActiveForm(TQvForm *form)
{
    // Held as a guarded pointer, so ActiveForm gives null once the active window is freed.
    m_activeForm = form;
}

TQvForm *TQvFormManager::ActiveForm() const
{
    return m_activeForm.data();
}

TQvForm *TQvFormManager::CreateMainForm(const MainFormFactory &create)
{
    // Only the latest main window is kept for MainForm and for the destructor.
    m_mainForm = create(m_appObj);
    return m_mainForm.data();
}

TQvForm *TQvFormManager::MainForm() const
{
    return m_mainForm.data();
}

void TQvFormManager::FreeAllForms()
{
    for (const QPointer<TQvForm> &form : Snapshot()) {
        if (form)
            TQvFormDeleter()(form.data());
    }
    // Every window stored its placement on the way; the store goes to disk once for all of them.
    if (m_appObj) {
        try {
            m_appObj->SavePlacementStore();
        } catch (const std::exception &e) {
            qWarning("%s", e.what());
        }
    }
}

int TQvFormManager::MessageDialog(
    const QString &message, quint32 buttons, int icon, const QString &caption, int defaultButton, QStringList *options)
{
    if (!m_messageDialog)
        return QvDialog::IdCancel;
    return m_messageDialog(message, buttons, icon, caption, defaultButton, options);
}

QSize TQvFormManager::PrimaryScreenSize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the size is the invalid default QSize.
    return screen ? screen->size() : QSize();
}

std::optional<TQvWindowPlacement> TQvFormManager::OpenNoteWindowPlacement(const QString &formName) const
{
    // The first registered window with that object name is used.
    const TQvForm *form = FindFormByName(formName);
    if (!form)
        return std::nullopt;
    TQvWindowPlacement placement;
    placement.pos = form->pos();
    // The size comes packed in a point, with x as the width and y as the height.
    const QPoint size = TQvUtilities::UnpackPoint(form->GetPackedSize());
    placement.size = QSize(size.x(), size.y());
    placement.priority = form->FormPriority();
    placement.autoHide = form->AutoHide();
    return placement;
}
