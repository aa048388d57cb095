#pragma once

#include "core/dates.h"

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QFrame;
class QLineEdit;
class QToolButton;

// A date edit whose text may be empty (no date), with a calendar under its button. Only digits and
// date separators can be typed; text that does not read as a date goes back to the last good date
// on exit, and both say why under the field.
class TDateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *parent = nullptr);

    // The date of the text; invalid when the text is empty (or unreadable while being typed).
    QDate Date() const;
    // An invalid date empties the text.
    void SetDate(const QDate &date);
    QString Text() const;
    void SetText(const QString &text);
    bool IsEmpty() const; // the trimmed text is empty

    // The exit check, also run by the dialogs before they read the date.
    void EditExit();
    void ShowCalendar();

    QLineEdit *LineEdit() const { return m_edit; }
    QToolButton *Button() const { return m_button; }
    QCalendarWidget *Calendar() const { return m_calendar; }

signals:
    void Changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QString m_lastGoodText;
};
