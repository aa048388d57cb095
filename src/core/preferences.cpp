/*
 * Keeps the user's preferences in an INI file, with every key in the "Preferences" group. Load
 * starts from a default TPreferences and replaces a field only when its key is present and
 * readable within its range, so a missing file or key keeps the default. Save writes every field
 * back, booleans as 1 or 0 and splitter sizes as space-separated numbers, the forms BoolOf and
 * SizesOf read again.
 */
#include "core/preferences.h"

#include "core/tempfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <climits>

namespace {
const QString kSection = QStringLiteral("Preferences");

// A missing or non-numeric key fails toInt and, like a value outside low..high, yields def.
int IntIn(const QSettings &s, const char *key, int def, int low, int high)
{
    bool ok = false;
    const int v = s.value(QLatin1String(key)).toInt(&ok);
    return ok && v >= low && v <= high ? v : def;
}

// Accepts 1, 0, true or false in any case, with blanks trimmed; anything else keeps def.
bool BoolOf(const QSettings &s, const char *key, bool def)
{
    const QString v = s.value(QLatin1String(key)).toString().trimmed();
    if (v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (v == QLatin1String("0") || v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return def;
}

QString SizesText(const QList<int> &sizes)
{
    QStringList parts;
    for (int v : sizes)
        parts << QString::number(v);
    return parts.join(QLatin1Char(' '));
}

// One bad or negative number discards the whole list: "200 x 300" gives an empty list, not two
// sizes.
QList<int> SizesOf(const QString &text)
{
    QList<int> sizes;
    for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.toInt(&ok);
        if (!ok || v < 0)
            return {};
        sizes << v;
    }
    return sizes;
}
} // namespace

QString TPreferences::FileNameBeside(const QString &settingsFileName)
{
    // The preferences file sits in the folder of the given settings file.
    return QFileInfo(settingsFileName).dir().filePath(QStringLiteral("Tavelrix-Preferences.cfg"));
}

TPreferences TPreferences::Load(const QString &fileName)
{
    TPreferences p;
    if (!QFileInfo(fileName).isFile())
        return p;
    QSettings s(fileName, QSettings::IniFormat);
    s.beginGroup(kSection);
    if (s.contains(QStringLiteral("SauvegardesConservees"))) {
        // A count that cannot be read removes nothing: it is kept, and said, never replaced.
        const QString text = s.value(QStringLiteral("SauvegardesConservees")).toString();
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok && v >= 0 && v <= kMaxBackups) {
            p.SauvegardesConservees = v;
        } else {
            // The count is emptied and the raw text kept, so Save writes that same text back
            // instead of a number.
            p.SauvegardesConservees.reset();
            p.SauvegardesTexte = text;
        }
    }
    p.ArmeSelectionnee = IntIn(s, "ArmeSelectionnee", p.ArmeSelectionnee, -1, INT_MAX);
    p.Periode = IntIn(s, "Periode", p.Periode, -1, 5);
    p.TriMeilleurScore = BoolOf(s, "TriMeilleurScore", p.TriMeilleurScore);
    p.Fenetre = s.value(QStringLiteral("Fenetre")).toByteArray();
    p.Maximisee = BoolOf(s, "Maximisee", p.Maximisee);
    p.Separateurs = SizesOf(s.value(QStringLiteral("Separateurs")).toString());
    p.AlerteEntretienPourcent = IntIn(s, "AlerteEntretienPourcent", p.AlerteEntretienPourcent, 0, 100);
    p.RappelsOuverture = BoolOf(s, "RappelsOuverture", p.RappelsOuverture);
    p.RappelsJours = IntIn(s, "RappelsJours", p.RappelsJours, 0, kMaxReminderDays);
    p.SuivreSeancesControlees = BoolOf(s, "SuivreSeancesControlees", p.SuivreSeancesControlees);
    p.ImportColonnes = s.value(QStringLiteral("ImportColonnes")).toString();
    return p;
}

bool TPreferences::Save(const QString &fileName) const
{
    // Creates the folder first so QSettings has somewhere to write the file.
    MakePrivateFolder(QFileInfo(fileName).absolutePath());
    QSettings s(fileName, QSettings::IniFormat);
    s.beginGroup(kSection);
    if (SauvegardesConservees)
        s.setValue(QStringLiteral("SauvegardesConservees"), *SauvegardesConservees);
    else
        s.setValue(QStringLiteral("SauvegardesConservees"), SauvegardesTexte);
    s.setValue(QStringLiteral("ArmeSelectionnee"), ArmeSelectionnee);
    s.setValue(QStringLiteral("Periode"), Periode);
    s.setValue(QStringLiteral("TriMeilleurScore"), TriMeilleurScore ? 1 : 0);
    s.setValue(QStringLiteral("Fenetre"), Fenetre);
    s.setValue(QStringLiteral("Maximisee"), Maximisee ? 1 : 0);
    s.setValue(QStringLiteral("Separateurs"), SizesText(Separateurs));
    s.setValue(QStringLiteral("AlerteEntretienPourcent"), AlerteEntretienPourcent);
    s.setValue(QStringLiteral("RappelsOuverture"), RappelsOuverture ? 1 : 0);
    s.setValue(QStringLiteral("RappelsJours"), RappelsJours);
    s.setValue(QStringLiteral("SuivreSeancesControlees"), SuivreSeancesControlees ? 1 : 0);
    s.setValue(QStringLiteral("ImportColonnes"), ImportColonnes);
    s.endGroup();
    // sync writes the file now, so the status that follows reports whether the write succeeded.
    s.sync();
    return s.status() == QSettings::NoError;
}
