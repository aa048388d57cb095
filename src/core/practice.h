#pragma once

#include <QDate>
#include <QString>

#include <vector>

// Regular practice and controlled sessions, computed from dates only: a renewal needs a session
// at least every twelve months; a first request (or a club's own rule) needs three controlled
// sessions in the last twelve months, at least two months apart.

constexpr int kControlledSessionsNeeded = 3;

struct TControlledState {
    // Sessions that count in today.addMonths(-12) <= date <= today: the oldest counts, then each
    // one dated at least two months after the previous counted one. May exceed 3.
    int Count = 0;
    // The first day from which another controlled session would count (today at the earliest).
    QDate NextFrom;
    // The last day on which, with no new session, the count stays at 3 or more; invalid below 3.
    QDate HoldsUntil;
};

// How many of `dates` count in the window first <= date <= last (unsorted dates, duplicates and
// dates outside the window allowed); `lastCounted` receives the last one that counted.
int CountControlledSessions(const std::vector<QDate> &dates, const QDate &first, const QDate &last,
                            QDate *lastCounted = nullptr);
// The state on `today` of the controlled sessions at `dates`; later dates are ignored.
TControlledState ControlledSessionsState(const std::vector<QDate> &dates, const QDate &today);

struct TPracticeState {
    QDate LastSession;   // invalid: no session yet
    QDate Deadline;      // LastSession + 12 months: the next session must be shot by that day
    bool Remind = false; // ten months or more since the last session
    bool Lapsed = false; // the deadline has passed
};
constexpr int kPracticeMonths = 12;
constexpr int kPracticeReminderMonths = 10;
TPracticeState PracticeState(const QDate &lastSession, const QDate &today);

// The texts the statistics and the reminders show, dates in the locale's short format.
// "Dernière séance le 15/08/2025 ; la prochaine au plus tard le 15/08/2026".
QString PracticeText(const TPracticeState &state);
// "2/3 sur 12 mois ; la prochaine compte dès le 01/08/2026", "3/3 jusqu'au 01/09/2026 ; ...".
QString ControlledText(const TControlledState &state, const QDate &today);
