/*
 * Turns the score calculator's inputs into a score on a base of 100. Detailed averages up to
 * ImpactCount impact texts, and Simplified divides a point total by a shot count. Each returns a
 * result struct whose Ok flag says which fields are filled: Score and ResultText when it is set,
 * or Message and the field to focus when it is not. The two key filters check single typed
 * characters, and FilterDecimalKey also looks at the edit's current text so that it accepts only
 * one decimal separator.
 */
#include "charts/scorecalc.h"

#include "core/numformat.h"
#include "core/textutil.h"

namespace ScoreCalc {

TDetailResult Detailed(const QStringList &impacts)
{
    TDetailResult r;
    // The loop stops at ImpactCount even when more texts are given, and at the list's end when
    // there are fewer; i is 1-based so that messages and FocusImpact number the impacts as the
    // user sees them.
    for (int i = 1; i <= ImpactCount && i <= impacts.size(); ++i) {
        const QString text = TrimText(impacts[i - 1]);
        if (text.isEmpty())
            continue;
        double value = 0;
        // The first bad value ends the scan and returns at once, so Sum and Count are partial
        // whenever Message is set.
        if (!TryStrToFloat(text, value)) {
            r.Message = QStringLiteral("La valeur de l'impact %1 est invalide !").arg(i);
            r.FocusImpact = i;
            return r;
        }
        if (value < 0 || value > MaxImpact) {
            r.Message = QStringLiteral("La valeur de l'impact %1 doit être comprise entre 0 et 10.9 !").arg(i);
            r.FocusImpact = i;
            return r;
        }
        ++r.Count;
        r.Sum += value;
    }
    if (r.Count == 0) {
        r.Message = QStringLiteral("Aucun impact n'a été saisi !");
        return r;
    }
    r.Ok = true;
    // The score is the mean impact times ten: impacts 10.5 and 9.0 give Sum 19.5, Count 2 and
    // Score 97.5.
    r.Score = r.Sum * 10 / r.Count;
    r.ResultText = FormatFloat(QStringLiteral("0.00"), r.Score);
    r.InfoText = QStringLiteral("Total : %1 points \r\n%2 tir(s)\r\nScore : %3 /100")
                     .arg(FormatFloat(QStringLiteral("0"), r.Sum))
                     .arg(r.Count)
                     .arg(Format2f(r.Score));
    return r;
}

TSimpleResult Simplified(const QString &points, const QString &nbTirs)
{
    TSimpleResult r;
    double total = 0;
    if (!TryStrToFloat(points, total)) {
        r.Message = QStringLiteral("Veuillez saisir un total de points valide !");
        r.Focus = TField::Points;
        return r;
    }
    qint32 n = 0;
    // Only the shot count is trimmed here; the points text goes to TryStrToFloat as given.
    if (!TryStrToInt(TrimText(nbTirs), n)) {
        r.Message = QStringLiteral("Veuillez saisir un nombre de tirs valide !");
        r.Focus = TField::NbTirs;
        return r;
    }
    // Refusing zero also keeps the division below from dividing by zero.
    if (n <= 0) {
        r.Message = QStringLiteral("Le nombre de tirs doit être supérieur à zéro.");
        r.Focus = TField::NbTirs;
        return r;
    }
    // 10 × n in 64 bits: a huge shot count must not wrap into a negative maximum.
    const qint64 maximum = qint64(n) * 10;
    // With 10 shots the maximum is 100, so a total of 101 is refused while 95 gives Score 95.
    if (total > double(maximum)) {
        r.Message = QStringLiteral("Avec %1 tir(s), le score maximal est de %2 points.\r\nLe nombre de points ou le "
                                   "nombre de tirs comportent des erreurs.\r\n\r\nVeuillez vérifier votre saisie.")
                        .arg(n)
                        .arg(maximum);
        r.Focus = TField::Points;
        return r;
    }
    if (total < 0) {
        r.Message = QStringLiteral("Le nombre de points ne peut pas être négatif.");
        r.Focus = TField::Points;
        return r;
    }
    r.Ok = true;
    r.Score = total * 10 / n;
    r.ResultText = FormatFloat(QStringLiteral("0.00"), r.Score);
    return r;
}

QChar FilterDecimalKey(QChar typed, const QString &text)
{
    const QChar sep = DecimalSeparator();
    // With '.' as the separator, a ',' typed into "12" yields '.', while any of the three typed
    // into "12.5" yields a null QChar, which drops the key.
    if (typed == QLatin1Char('.') || typed == QLatin1Char(',') || typed == sep)
        return text.contains(sep) ? QChar() : sep;
    if (typed >= QLatin1Char('0') && typed <= QLatin1Char('9'))
        return typed;
    return QChar();
}

bool AcceptDigitKey(QChar typed)
{
    return typed >= QLatin1Char('0') && typed <= QLatin1Char('9');
}

} // namespace ScoreCalc
