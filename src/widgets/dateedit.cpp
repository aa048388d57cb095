/*
 * A line edit with a tool button that opens a QCalendarWidget in a popup frame. The text is what
 * counts: Date parses it with TryStrToDate each time it is asked. m_lastGoodText holds the last
 * text that was empty or readable, and EditExit restores it when unreadable text is left behind.
 * An event filter on the line edit runs EditExit when focus leaves it and swallows typed keys that
 * cannot belong to a date.
 */
#include "widgets/dateedit.h"

#include "core/clock.h"
#include "widgets/editrules.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TDateEdit::TDateEdit(QWidget *parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("DateText"));
    // The filter lets this widget see the line edit's focus-outs and key presses.
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);

    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("ButtonCalendar"));
    m_button->setText(QStringLiteral("\u25BE"));
    // The button never takes focus from the text, so clicking it does not run the exit check on
    // the text.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("Calendrier"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);

    // A Qt::Popup window closes when the user clicks outside it; as a child of this widget it is
    // deleted along with it.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    m_calendar->setNavigationBarVisible(true);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto *popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->addWidget(m_calendar);

    connect(m_button, &QToolButton::clicked, this, &TDateEdit::ShowCalendar);
    // clicked comes from the mouse, so focus is handed back to the text; activated (Enter or a
    // double-click) only closes the popup.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate d) {
        SetDate(d);
        m_popup->hide();
        m_edit->setFocus();
    });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate d) {
        SetDate(d);
        m_popup->hide();
    });
    // Emitted on every change of the text, including the changes that SetDate and EditExit make.
    connect(m_edit, &QLineEdit::textChanged, this, &TDateEdit::Changed);
}

QDate TDateEdit::Date() const
{
    QDate d;
    return TryStrToDate(m_edit->text(), d) ? d : QDate();
}

void TDateEdit::SetDate(const QDate &date)
{
    // Goes through SetText so that m_lastGoodText follows the new date.
    SetText(DateToStr(date));
}

QString TDateEdit::Text() const
{
    return m_edit->text();
}

void TDateEdit::SetText(const QString &text)
{
    m_edit->setText(text);
    QDate unused;
    // Only empty or readable text becomes the text to fall back on; other text is shown but not
    // kept.
    if (text.trimmed().isEmpty() || TryStrToDate(text, unused))
        m_lastGoodText = text;
}

bool TDateEdit::IsEmpty() const
{
    return m_edit->text().trimmed().isEmpty();
}

void TDateEdit::EditExit()
{
    const QString text = m_edit->text();
    if (text.trimmed().isEmpty()) {
        m_lastGoodText = text;
        return;
    }
    QDate d;
    if (TryStrToDate(text, d)) {
        // Readable text goes through SetDate, so it is shown again in the full format and
        // m_lastGoodText is updated.
        SetDate(d); // shown again in the full format
    } else {
        // The text is set directly: the previous good text needs no check again.
        m_edit->setText(m_lastGoodText);
        ShowRefusedKeyHint(m_edit, TNumberKind::Date);
    }
}

void TDateEdit::ShowCalendar()
{
    const QDate d = Date();
    // With no readable date the calendar opens on today.
    m_calendar->setSelectedDate(d.isValid() ? d : Clock::Today());
    m_popup->adjustSize();
    // Placed under the widget's bottom-left corner, in global coordinates because the popup is a
    // window of its own.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

bool TDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    // No return here: the focus-out still reaches the line edit.
    if (watched == m_edit && event->type() == QEvent::FocusOut)
        EditExit();
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // IsTypedCharacter leaves out control keys and Ctrl/Meta shortcuts, so arrows, Backspace
        // and pasting still work; returning true swallows the key.
        if (IsTypedCharacter(key) && DateKeyRefused(key->text().at(0))) {
            ShowRefusedKeyHint(m_edit, TNumberKind::Date);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
