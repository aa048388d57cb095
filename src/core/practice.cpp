#include "core/practice.h"

#include "core/dates.h"

#include <QLocale>

#include <algorithm>

int CountControlledSessions(const std::vector<QDate> &dates, const QDate &first, const QDate &last, QDate *lastCounted)
{
    std::vector<QDate> inWindow;
    for (const QDate &d : dates)
        if (d.isValid() && d >= first && d <= last)
            inWindow.push_back(d);
    std::sort(inWindow.begin(), inWindow.end());
    int count = 0;
    QDate previous;
    for (const QDate &d : inWindow) {
        // Several on one day count once: the same day is never two months after itself.
        if (previous.isValid() && d < previous.addMonths(2))
            continue;
        previous = d;
        ++count;
    }
    if (lastCounted)
        *lastCounted = previous;
    return count;
}

TControlledState ControlledSessionsState(const std::vector<QDate> &dates, const QDate &today)
{
    TControlledState state;
    QDate lastCounted;
    state.Count = CountControlledSessions(dates, today.addMonths(-12), today, &lastCounted);
    state.NextFrom = lastCounted.isValid() ? std::max(today, lastCounted.addMonths(2)) : today;
    if (state.Count >= kControlledSessionsNeeded) {
        // The window slides day by day and addMonths clamps month ends (29 February), so the day
        // the count drops is found by walking rather than by adding twelve months to one date.
        // Dropping the oldest sessions never raises the count, so the first day below 3 ends it.
        QDate day = today;
        const QDate limit = today.addDays(400);
        while (day < limit &&
               CountControlledSessions(dates, day.addDays(1).addMonths(-12), today) >= kControlledSessionsNeeded)
            day = day.addDays(1);
        state.HoldsUntil = day;
    }
    return state;
}

TPracticeState PracticeState(const QDate &lastSession, const QDate &today)
{
    TPracticeState state;
    if (!lastSession.isValid())
        return state;
    state.LastSession = lastSession;
    state.Deadline = lastSession.addMonths(kPracticeMonths);
    state.Remind = today >= lastSession.addMonths(kPracticeReminderMonths);
    state.Lapsed = today > state.Deadline;
    return state;
}

QString PracticeText(const TPracticeState &state)
{
    if (!state.LastSession.isValid())
        return QStringLiteral("aucune séance enregistrée");
    const QString last = QStringLiteral("dernière séance le ") + DateToStr(state.LastSession);
    if (state.Lapsed)
        return last + QStringLiteral(" ; l'échéance du ") + DateToStr(state.Deadline) + QStringLiteral(" est dépassée");
    return last + QStringLiteral(" ; la prochaine au plus tard le ") + DateToStr(state.Deadline);
}

QString ControlledText(const TControlledState &state, const QDate &today)
{
    const int shown = std::min(state.Count, kControlledSessionsNeeded);
    QString text = QStringLiteral("%1/%2").arg(shown).arg(kControlledSessionsNeeded);
    if (state.HoldsUntil.isValid())
        text += QStringLiteral(" jusqu'au ") + DateToStr(state.HoldsUntil);
    else
        text += QStringLiteral(" sur les 12 derniers mois");
    text += QStringLiteral(" ; la prochaine compte ");
    text += state.NextFrom <= today ? QStringLiteral("dès aujourd'hui")
                                    : QStringLiteral("dès le ") + DateToStr(state.NextFrom);
    return text;
}
