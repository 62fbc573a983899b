#pragma once
// What a person does to a window, and a look at the whole screen as the
// person sees it.
#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QString>

// Replaces the field's text as a person types it, then leaves the field.
inline void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

// Keeps a picture of the whole screen, once the window manager has framed
// the window (HELVORA_SCREEN_GRAB_DIR=folder).
inline void GrabScreen(const QString& name)
{
    const QString grabs = qEnvironmentVariable("HELVORA_SCREEN_GRAB_DIR");
    if (grabs.isEmpty())
        return;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QGuiApplication::primaryScreen()->grabWindow(0).save(grabs + u'/' + name + QStringLiteral(".png"));
}
