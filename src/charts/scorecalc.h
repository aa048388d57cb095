#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Score computations of the score calculator, free of widgets: a score on a base of 100 from up
// to ten impact values, or from a total of points and a number of shots.
namespace ScoreCalc {

constexpr int ImpactCount = 10;
constexpr double MaxImpact = 10.9;

struct TDetailResult {
    bool Ok = false;
    QString Message;     // information text when not Ok
    int FocusImpact = 0; // 1-based impact to focus after a message, 0 for none
    double Sum = 0;
    int Count = 0;
    double Score = 0;
    QString ResultText; // score "0.00"
    QString InfoText;   // summary for LabelInfo
};

// `impacts` holds the texts of the impact edits in order; empty ones are skipped.
TDetailResult Detailed(const QStringList &impacts);

enum class TField { None, Points, NbTirs };

struct TSimpleResult {
    bool Ok = false;
    QString Message;
    TField Focus = TField::None;
    double Score = 0;
    QString ResultText; // score "0.00"
};

TSimpleResult Simplified(const QString &points, const QString &nbTirs);

// Decimal key filter of the decimal edits: the character to insert for a typed one, or a null
// QChar when the key is dropped. "." and "," become the locale's separator, once per text.
QChar FilterDecimalKey(QChar typed, const QString &text);
// Key filter of the shots edit: digits only.
bool AcceptDigitKey(QChar typed);

} // namespace ScoreCalc
