#include "widgets/dateedit.h"

#include "core/clock.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Order of day, month and year in the locale's short format, e.g. "dMy".
QString FieldOrder()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    QString order;
    for (QChar c : format) {
        const QChar f = c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y') ? c : QChar();
        if (!f.isNull() && !order.contains(f))
            order += f;
    }
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

} // namespace

bool TryStrToDate(const QString &text, QDate &date)
{
    // Three runs of ASCII digits separated by single other characters.
    QStringList parts;
    QString current;
    for (QChar c : text.trimmed()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            current += c;
        } else {
            if (current.isEmpty())
                return false;
            parts << current;
            current.clear();
        }
    }
    if (current.isEmpty()) // empty, or ending with a separator
        return false;
    parts << current;
    if (parts.size() != 3)
        return false;
    const QString order = FieldOrder();
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString &p = parts[i];
        if (p.size() > (order[i] == QLatin1Char('y') ? 4 : 2))
            return false;
        const int v = p.toInt();
        if (order[i] == QLatin1Char('d'))
            day = v;
        else if (order[i] == QLatin1Char('M'))
            month = v;
        else {
            year = v;
            if (p.size() <= 2)
                year = Clock::YearOfTwoDigits(v);
        }
    }
    const QDate d(year, month, day);
    if (!d.isValid())
        return false;
    date = d;
    return true;
}

QString DateToStr(const QDate &date)
{
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

TDateEdit::TDateEdit(QWidget *parent) : QWidget(parent)
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("DateText"));
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);

    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("ButtonCalendar"));
    m_button->setText(QStringLiteral("\u25BE"));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("Calendrier"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_edit, 1);
    row->addWidget(m_button);

    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    m_calendar->setNavigationBarVisible(true);
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto *popupLayout = new QVBoxLayout(m_popup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->addWidget(m_calendar);

    connect(m_button, &QToolButton::clicked, this, &TDateEdit::ShowCalendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate d) {
        SetDate(d);
        m_popup->hide();
        m_edit->setFocus();
    });
    connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate d) {
        SetDate(d);
        m_popup->hide();
    });
    connect(m_edit, &QLineEdit::textChanged, this, &TDateEdit::Changed);
}

QDate TDateEdit::Date() const
{
    QDate d;
    return TryStrToDate(m_edit->text(), d) ? d : QDate();
}

void TDateEdit::SetDate(const QDate &date)
{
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
    if (TryStrToDate(text, d))
        SetDate(d); // shown again in the full format
    else
        m_edit->setText(m_lastGoodText);
}

void TDateEdit::ShowCalendar()
{
    const QDate d = Date();
    m_calendar->setSelectedDate(d.isValid() ? d : Clock::Today());
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

bool TDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusOut)
        EditExit();
    return QWidget::eventFilter(watched, event);
}
