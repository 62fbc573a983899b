/*
 * Walks a window's object tree and gives each component that has a key its texts from the
 * TTranslater dictionary. TranslateForm wraps the walk in the window's before and after hooks and
 * translates the title. TranslateChildren recurses through the children, hands frames to
 * TranslateFrame and keyed components to TranslateControl, which picks a method by class. Every
 * lookup goes through Look with the key, the current text as the default, and an origin built from
 * m_tr's path; TranslateChildren sets that path before each child, and both entry points clear it
 * at the end.
 */
#include "uGuiTranslater.h"

#include "uCoreServices.h"
#include "uTranslater.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// Goes by the class name of the object's meta-object only, so a frame is known by that name and
// not by any base class.
bool IsFrame(const QObject* o)
{
    return o->isWidgetType()
        && QString::fromLatin1(o->metaObject()->className()).startsWith(QLatin1String("Tfr"));
}

// A window inside a window (a dialog, a tool window) is translated on its own;
// menus are windows too but belong to the window that holds them.
bool IsOwnWindow(const QObject* o)
{
    // Non-widget children, such as actions, are never windows, so they are walked as components.
    if (!o->isWidgetType())
        return false;
    const auto* w = static_cast<const QWidget*>(o);
    return w->isWindow() && !qobject_cast<const QMenu*>(w);
}

// The tool tip that QAction makes up from its text when none was set: the
// text without ellipsis and without the '&' of its mnemonic.
QString AutoToolTip(QString text)
{
    // Both three dots and the single ellipsis character are dropped, e.g. "&Open..." becomes
    // "Open".
    text.remove(QLatin1String("..."));
    text.remove(QChar(0x2026));
    // After a removal the loop moves past the next character, so a doubled "&&" leaves one: "Save
    // && Quit" gives "Save & Quit".
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('&'))
            text.remove(i, 1);
    return text.trimmed();
}

QTabWidget* TabWidgetOfPage(const QWidget* page)
{
    // A tab page's parent is the QStackedWidget inside the QTabWidget, so the tab widget is the
    // page's grandparent; indexOf confirms that the page is one of its tabs.
    const QWidget* stack = page->parentWidget();
    if (!stack || !qobject_cast<const QStackedWidget*>(stack))
        return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
    return (tabs && tabs->indexOf(const_cast<QWidget*>(page)) >= 0) ? tabs : nullptr;
}

// Unnamed parts of a composite control (radio buttons of a group, labels of a
// status bar) are its items; a part with a key of its own is translated alone.
template <class T>
QList<T*> ItemChildren(const QObject* parent)
{
    // Only direct children count, in child order, so item i is the i-th unnamed child; a child
    // whose name holds a key is left to TranslateChildren.
    QList<T*> items;
    for (T* c : parent->findChildren<T*>(Qt::FindDirectChildrenOnly))
        if (ComponentKey(c->objectName()).isEmpty())
            items.append(c);
    return items;
}

QString ItemsKey(const QString& key, int i)
{
    // E.g. key "El_Cons" and i = 2 give "El_Cons_items_2".
    return key + QLatin1String("_items_") + QString::number(i);
}

} // namespace

QString TGuiTranslater::Look(const QString& key, const QString& defaultText, const QString& origin)
{
    // result is what Lookup hands back; the rich-text flag it reports is dropped here.
    QString result;
    bool isRTF = false;
    m_tr.Lookup(key, defaultText, result, isRTF, origin);
    return result;
}

void TGuiTranslater::TranslateForm(QWidget* window)
{
    if (!window)
        return;
    const QString name = window->objectName();
    // The hook runs before the title is read, so a title that the hook changes becomes the default
    // text of the lookup.
    m_tr.CallTranslateHook(window, "BeforeTranslate");
    // A failing title lookup is swallowed so that the components are still translated.
    try {
        const QString title = Look(name + QLatin1String("_caption"), window->windowTitle(),
                                   name + QLatin1String(".caption"));
        if (title != window->windowTitle())
            window->setWindowTitle(title);
    } catch (...) {
    }
    // Without a dictionary the components stay as they are, but the path is still reset and the
    // after hook still runs.
    if (m_tr.Dictionary()) {
        TranslateChildren(window, name);
        m_tr.TranslateTablesOf(window, name);
    }
    // Clears the path that TranslateChildren left from the last component, so a later lookup
    // outside a walk does not carry it as its origin.
    m_tr.SetPath(QString());
    m_tr.CallTranslateHook(window, "AfterTranslate");
}

void TGuiTranslater::TranslateFrame(QWidget* frame)
{
    if (!frame)
        return;
    // Unlike TranslateForm, a frame gets no hooks and no title; its own name is the owner for its
    // components.
    if (m_tr.Dictionary()) {
        TranslateChildren(frame, frame->objectName());
        m_tr.TranslateTablesOf(frame, frame->objectName());
    }
    m_tr.SetPath(QString());
}

void TGuiTranslater::TranslateChildren(QObject* parent, const QString& ownerName)
{
    // Iterating a copy of the list keeps the loop steady if translating a child adds or removes
    // children of parent.
    const QObjectList children = parent->children();
    for (QObject* child : children) {
        if (IsOwnWindow(child))
            continue;
        const QString name = child->objectName();
        const QString key = ComponentKey(name);
        // The path is the owner and the component's full name, e.g. "fmMain.la__El_Cons"; the item
        // methods extend it to ".items[i]" and the like for their origins.
        m_tr.SetPath(ownerName + QLatin1Char('.') + name);
        const bool frame = IsFrame(child);
        try {
            // An extension of the translator gets the first say; only when it declines does the
            // built-in handling by class run.
            if (m_tr.TranslateByExtension(child, key)) {
                // handled by the extension
            } else if (frame) {
                // A frame without a key is neither translated nor walked, so its components keep
                // their texts.
                if (!key.isEmpty())
                    TranslateFrame(static_cast<QWidget*>(child));
            } else if (!key.isEmpty()) {
                TranslateControl(child, key);
            }
        } catch (...) {
            // a failing component does not stop the others
        }
        // Frames are not descended into here, since TranslateFrame walks them under their own
        // name. Every other child is walked under the same owner name at any depth, and its tables
        // are translated even when it has no key.
        if (!frame) {
            m_tr.TranslateTablesOf(child, ownerName);
            TranslateChildren(child, ownerName);
        }
    }
}

void TGuiTranslater::TranslateOpenForms()
{
    // A window's before and after methods may close other windows.
    QList<QPointer<QWidget>> windows;
    // QPointer becomes null once a window is deleted during the loop below, and such a window is
    // then skipped.
    for (QWidget* w : QApplication::allWidgets()) {
        // Unnamed windows give no name to build keys from; names starting with "qt" belong to Qt's
        // own windows.
        if (!IsOwnWindow(w) || w->objectName().isEmpty()
            || w->objectName().startsWith(QLatin1String("qt")))
            continue;
        // Popups of controls and tool tips are parts of other windows;
        // editors and tool windows owned by the main window are windows of
        // their own.
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            continue;
        windows.append(w);
    }
    for (const QPointer<QWidget>& w : windows)
        if (w)
            TranslateForm(w.data());
}

void TGuiTranslater::TranslateControl(QObject* component, const QString& key)
{
    // A group box counts as a radio group only when it has unnamed radio buttons; otherwise it
    // falls through to hint and caption, where its title is translated.
    if (qobject_cast<QListWidget*>(component))
        TranslateListBox(component, key);
    else if (qobject_cast<QComboBox*>(component))
        TranslateComboBox(component, key);
    else if (qobject_cast<QGroupBox*>(component) && !ItemChildren<QRadioButton>(component).isEmpty())
        TranslateRadioGroup(component, key);
    else if (qobject_cast<QStatusBar*>(component))
        TranslateStatusBar(component, key);
    else
        TranslateHintAndCaption(component, key);
}

void TGuiTranslater::TranslateListBox(QObject* box, const QString& key)
{
    TranslateHint(box, key);
    auto* list = qobject_cast<QListWidget*>(box);
    if (!list)
        return;
    const QString path = m_tr.Path();
    // Signals are blocked while item texts change, and the current row is put back if it moved, so
    // listeners see no change of selection.
    const QSignalBlocker block(list);
    const int current = list->currentRow();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        const QString text = Look(ItemsKey(key, i), item->text(),
                                  path + QLatin1String(".items[") + QString::number(i) + QLatin1Char(']'));
        if (text != item->text())
            item->setText(text);
    }
    if (list->currentRow() != current)
        list->setCurrentRow(current);
}

void TGuiTranslater::TranslateComboBox(QObject* box, const QString& key)
{
    TranslateHint(box, key);
    auto* combo = qobject_cast<QComboBox*>(box);
    if (!combo)
        return;
    const QString path = m_tr.Path();
    const QSignalBlocker block(combo);
    // As with the list box, the current index is kept and restored without signals.
    const int current = combo->currentIndex();
    for (int i = 0; i < combo->count(); ++i) {
        const QString old = combo->itemText(i);
        const QString text = Look(ItemsKey(key, i), old,
                                  path + QLatin1String(".items[") + QString::number(i) + QLatin1Char(']'));
        if (text != old)
            combo->setItemText(i, text);
    }
    if (combo->currentIndex() != current)
        combo->setCurrentIndex(current);
}

void TGuiTranslater::TranslateRadioGroup(QObject* group, const QString& key)
{
    // The hint and title come first; they leave the path unchanged, so path still belongs to the
    // group when it is read.
    TranslateHint(group, key);
    TranslateCaption(group, key);
    const QString path = m_tr.Path();
    const QList<QRadioButton*> items = ItemChildren<QRadioButton>(group);
    for (int i = 0; i < items.size(); ++i) {
        const QString text = Look(ItemsKey(key, i), items[i]->text(),
                                  path + QLatin1String(".items[") + QString::number(i) + QLatin1Char(']'));
        if (text != items[i]->text())
            items[i]->setText(text);
    }
}

void TGuiTranslater::TranslateStatusBar(QObject* bar, const QString& key)
{
    // The status bar gets its own hint and caption before its message and panels.
    TranslateHintAndCaption(bar, key);
    auto* status = qobject_cast<QStatusBar*>(bar);
    if (!status)
        return;
    const QString path = m_tr.Path();
    // The message shown now is the default; a translation that comes out empty clears the message
    // instead of showing an empty one.
    const QString message = status->currentMessage();
    const QString text = Look(key + QLatin1String("_SimpleText"), message,
                              path + QLatin1String(".SimpleText"));
    if (text != message) {
        if (text.isEmpty())
            status->clearMessage();
        else
            status->showMessage(text);
    }
    // Panels are the unnamed QLabel direct children, numbered in child order, e.g. key "St" and
    // panel 0 give "St_PanelText_0".
    const QList<QLabel*> panels = ItemChildren<QLabel>(status);
    for (int i = 0; i < panels.size(); ++i) {
        const QString t = Look(key + QLatin1String("_PanelText_") + QString::number(i), panels[i]->text(),
                               path + QLatin1String(".panels[") + QString::number(i) + QLatin1String("].text"));
        if (t != panels[i]->text())
            panels[i]->setText(t);
    }
}

void TGuiTranslater::TranslateHintAndCaption(QObject* component, const QString& key)
{
    TranslateHint(component, key);
    TranslateCaption(component, key);
}

void TGuiTranslater::TranslateHint(QObject* component, const QString& key)
{
    try {
        // The origin is the component's path plus ".hint", e.g. "fmMain.bt__Ok.hint".
        const QString origin = m_tr.Path() + QLatin1String(".hint");
        const QString hintKey = key + QLatin1String("_hint");
        if (auto* action = qobject_cast<QAction*>(component)) {
            QString hint = action->toolTip();
            // A tool tip equal to the one made from the text counts as none, so the default is
            // empty instead of an untranslated caption; e.g. text "&Open..." with tool tip "Open"
            // gives an empty default.
            if (hint == AutoToolTip(action->text()))
                hint.clear();      // no tool tip of its own
            const QString text = Look(hintKey, hint, origin);
            if (text != hint)
                action->setToolTip(text);
        } else if (component && component->isWidgetType()) {
            auto* w = static_cast<QWidget*>(component);
            const QString text = Look(hintKey, w->toolTip(), origin);
            if (text != w->toolTip())
                w->setToolTip(text);
        }
    } catch (...) {
    }
}

void TGuiTranslater::TranslateCaption(QObject* component, const QString& key)
{
    try {
        // Captions use the bare key and the bare path as origin, unlike hints.
        const QString origin = m_tr.Path();
        if (auto* action = qobject_cast<QAction*>(component)) {
            const QString text = Look(key, action->text(), origin);
            if (text != action->text())
                action->setText(text);
        } else if (auto* menu = qobject_cast<QMenu*>(component)) {
            const QString text = Look(key, menu->title(), origin);
            if (text != menu->title())
                menu->setTitle(text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(component)) {
            const QString text = Look(key, button->text(), origin);
            if (text != button->text())
                button->setText(text);
        } else if (auto* label = qobject_cast<QLabel*>(component)) {
            // A label named "im..." stands for a picture: its text is a
            // symbol, not a caption.
            if (label->objectName().startsWith(QLatin1String("im")))
                return;
            const QString text = Look(key, label->text(), origin);
            if (text != label->text())
                label->setText(text);
        } else if (auto* box = qobject_cast<QGroupBox*>(component)) {
            const QString text = Look(key, box->title(), origin);
            if (text != box->title())
                box->setTitle(text);
        } else if (component && component->isWidgetType()) {
            auto* page = static_cast<QWidget*>(component);
            // Any other widget has a caption only as a tab page, whose text is kept by its tab
            // widget.
            if (QTabWidget* tabs = TabWidgetOfPage(page)) {
                const int index = tabs->indexOf(page);
                const QString text = Look(key, tabs->tabText(index), origin);
                if (text != tabs->tabText(index))
                    tabs->setTabText(index, text);
            }
        }
    } catch (...) {
    }
}

void TGuiTranslater::Install(TTranslater& translator)
{
    // A fresh TGuiTranslater is built for each call, so no state is carried from one translation
    // to the next.
    translator.SetFormsTranslator([](TTranslater& tr) { TGuiTranslater(tr).TranslateOpenForms(); });
}

QString TranslatedText(TTranslater* translator, const char* key, const char* french, const QString& owner)
{
    // Without a translator, the French text is returned as it is; otherwise TranslateManual gives
    // the text, and its rich-text flag is dropped.
    const QString text = QString::fromUtf8(french);
    if (!translator)
        return text;
    QString result;
    bool isRTF = false;
    translator->TranslateManual(QString::fromLatin1(key), text, result, isRTF, owner);
    return result;
}

namespace window_texts {

QString Tr(const char* key, const char* french)
{
    // Both narrow overloads end in the QString one, with the key read as Latin-1 and the French
    // text as UTF-8.
    return Tr(QString::fromLatin1(key), QString::fromUtf8(french));
}

QString Tr(const char* key, const QString& french)
{
    return Tr(QString::fromLatin1(key), french);
}

QString Tr(const QString& key, const QString& french)
{
    // While Core() returns null, the French text stands.
    const TCoreServices* core = Core();
    return core ? core->Translate(key, french) : french;
}

QString KeyText(const char* key, const QString& french)
{
    const TCoreServices* core = Core();
    return core ? core->TranslateKey(QString::fromLatin1(key), french) : french;
}

QLabel* Head(QWidget* parent, const char* name, const char* french)
{
    auto* label = new QLabel(QString::fromUtf8(french), parent);
    // The name must hold the key between double underscores for the window's translation to pick
    // up the label.
    label->setObjectName(QLatin1String(name));
    return label;
}

}  // namespace window_texts
