// Main window views: weapon list, session grid, statistics, maintenance counters, date search.
#include "app/mainform.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/numformat.h"
#include "core/prompts.h"
#include "core/textutil.h"
#include "data/controlledsessions.h"
#include "data/datamodule.h"
#include "data/groups.h"
#include "data/reminders.h"
#include "data/rowids.h"
#include "data/weaponqueries.h"
#include "tools/formrappels.h"
#include "widgets/dateedit.h"
#include "widgets/elidedlabel.h"
#include "widgets/stringgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStyle>

// Clamping turns an index of -1 (no current item) into the first period and caps any index past
// TPeriod::Tout at it. The range is built from Clock::Today(), so the same choice covers other
// dates on another day.
TPeriodRange TMainForm::CurrentPeriod() const
{
    const int index = std::clamp(ComboBoxAffiche->currentIndex(), 0, int(TPeriod::Tout));
    return PeriodRange(static_cast<TPeriod>(index), Clock::Today());
}

QString TMainForm::PeriodText() const
{
    return ComboBoxAffiche->currentText();
}

// SetTitleColor(-1) resets the title colour. The reminders window is looked up among direct
// children only, and delete on a null result does nothing.
void TMainForm::ClearWeaponGrid()
{
    LabelTitleSession->clear();
    LabelTitleArmes->clear();
    SetTitleColor(-1);
    GridArmes->Clear();
    // The reminders list belongs to the logbook that is going.
    delete findChild<TFormRappels *>(QStringLiteral("FormRappels"), Qt::FindDirectChildrenOnly);
}

// The stats grid holds captions in columns 0 and 2 and values in columns 1 and 3. Column 1 takes
// the weapon's all-time figures (FillWeaponTotals), the view cost (FillCosts) and the selection
// cost. Column 3 takes the view figures (FillViewTotals), the session cost and the selection shot
// count, all on the same rows as these captions.
void TMainForm::ClearSessionView()
{
    GridSessions->Clear();
    static const char *const statCaptions[6][2] = {
        {"Total tirs", "Total tirs de la vue"},
        {"Total tirs avec MDS", "Total tirs MDS de la vue"},
        {"Moyenne de tirs par session", "Moyenne de tirs de la vue"},
        {"Nb. total de sessions", "Nb. total de sessions de la vue"},
        {"Coût total de la vue", "Coût de la session"},
        {"Coût de la sélection", "Nb. tirs de la sélection"},
    };
    for (int r = 0; r < 6; ++r) {
        GridStats->SetCells(0, r, QString::fromUtf8(statCaptions[r][0]));
        GridStats->SetCells(1, r, QString());
        GridStats->SetCells(2, r, QString::fromUtf8(statCaptions[r][1]));
        GridStats->SetCells(3, r, QString());
    }
    // Same order as the counters FillMaintenance writes into column 1, row by row.
    static const char *const maintenanceCaptions[4] = {
        "Nb. de tirs depuis décuivrant", "Nb. de tirs depuis décarbonant", "Nb. de tirs depuis nettoyage MDS",
        "Nb. de tirs depuis grand entretien"};
    for (int r = 0; r < 4; ++r) {
        GridEntretien->SetCells(0, r, QString::fromUtf8(maintenanceCaptions[r]));
        GridEntretien->SetCells(1, r, QString());
    }
    // Hidden until FillMaintenance decides that a counter is near or past its limit.
    for (QLabel *label : {LabelMaxDecuivrant, LabelMaxDecarbonant, LabelMaxMDS, LabelMaxEntretien})
        label->setVisible(false);
    LabelPratique->clear();
    LabelSeancesControlees->clear();
    EditOptique->clear();
    EditMeteo->clear();
    MemoNotes->clear();
}

// Each row carries a TIdARM with the weapon's key, maintenance limits, colour and image. Only the
// weapon's name is shown as a cell. Marks are computed again after the fill, because the rows are
// new objects.
void TMainForm::FillWeaponGrid()
{
    ClearWeaponGrid();
    GridArmes->BeginFill(16);
    try {
        WeaponQueries::ForEachWeapon(*DataModule1, [this](const WeaponQueries::TWeaponRow &w) {
            auto id = std::make_unique<TIdARM>();
            id->Idx = w.Idx;
            id->Calibre = w.Calibre;
            id->OptiqueDefaut = w.OptiqueDefaut;
            id->MaxDecuivrant = w.MaxDecuivrant;
            id->MaxDecarbonant = w.MaxDecarbonant;
            id->MaxModerateur = w.MaxModerateur;
            id->MaxEntretien = w.MaxEntretien;
            id->Color = w.Color;
            id->Image = w.Image;
            GridArmes->AppendRow({w.Arme}, std::move(id));
        });
    } catch (...) {
        GridArmes->EndFill();
        throw;
    }
    GridArmes->EndFill();
    MarkWeaponsDueForCleaning();
}

// The controlled-session set and the best-group map are read once for the weapon, so each row
// needs only a lookup. Column 4 (shots) and column 6 (MDS "x") are read back as text by
// FillViewTotals, FillCosts and the selection sums. Reordering these cells would break those
// readers.
void TMainForm::FillSessionGrid(qint32 idArme)
{
    ClearSessionView();
    const TPeriodRange period = CurrentPeriod();
    const QString x = QStringLiteral("x");
    const QString photoMark = QStringLiteral(" *");
    const QString scorePattern = QStringLiteral("0.##");
    const QSet<qint32> controlled = ControlledSessions::MarkedOf(*DataModule1, idArme);
    const QHash<qint32, double> bestGroups = Groups::BestMoaBySession(*DataModule1, idArme);
    const QString moaPattern = QStringLiteral("0.00");
    GridSessions->BeginFill(256);
    try {
        WeaponQueries::ForEachSession(
            *DataModule1, idArme, period.First, period.Last, m_settings.TriSesssionsAsc, CheckBoxTriScore->isChecked(),
            [&](const WeaponQueries::TSessionRow &s) {
                auto id = std::make_unique<TIdSESSION>();
                id->Idx = s.Idx;
                id->Date = s.Date;
                // Stores the position the row had when the query returned it, before
                // SortSessionGrid may reorder the rows.
                id->QueryOrder = GridSessions->RowCount();
                id->Optique = s.Optique;
                id->Notes = s.Notes;
                id->Image = s.Image.trimmed();
                id->Meteo = WeaponQueries::WeatherLine(s.Meteo, s.Temperature, s.Vent, s.Pression, s.Humidite);
                id->PrixUnitaire = s.PrixUnitaire;
                std::vector<QString> cells;
                cells.reserve(12);
                cells.push_back(DateToStr(s.Date));
                // " *" after the stand shows that the session has a photo. The image name is
                // trimmed first, so a name made only of blanks counts as no photo.
                cells.push_back(id->Image.isEmpty() ? s.Stand : s.Stand + photoMark);
                cells.push_back(s.Epreuve);
                cells.push_back(s.Munition);
                cells.push_back(QString::number(s.Tirs));
                // A zero or negative score stays blank. With "0.##", 95.5 gives "95.5" and 97
                // gives "97".
                cells.push_back(s.Score > 0 ? FormatFloat(scorePattern, s.Score) : QString());
                cells.push_back(s.Mds ? x : QString());
                cells.push_back(s.Decuivrant ? x : QString());
                cells.push_back(s.Decarbonnant ? x : QString());
                cells.push_back(s.CleaneMds ? x : QString());
                cells.push_back(controlled.contains(s.Idx) ? x : QString());
                const auto best = bestGroups.constFind(s.Idx);
                // Sessions without a group stay blank. With "0.00", 0.8 gives "0.80".
                cells.push_back(best == bestGroups.constEnd() ? QString() : FormatFloat(moaPattern, *best));
                GridSessions->AppendRow(std::move(cells), std::move(id));
            });
    } catch (...) {
        GridSessions->EndFill();
        throw;
    }
    GridSessions->EndFill();
}

// All-time figures for the weapon, whatever the period shown. The average is left blank when there
// are no sessions, which avoids a division by zero. For example, 600 shots over 8 sessions gives
// "75".
void TMainForm::FillWeaponTotals(qint32 idArme)
{
    const auto t = WeaponQueries::WeaponTotals(*DataModule1, idArme);
    GridStats->SetCells(1, 0, FormatFloat(QStringLiteral("#"), t.TotalTirs));
    GridStats->SetCells(1, 1, FormatFloat(QStringLiteral("#"), t.TotalTirsMDS));
    if (t.NbSessions < 1) {
        GridStats->SetCells(1, 2, QString());
        GridStats->SetCells(1, 3, QString());
    } else {
        GridStats->SetCells(1, 2, FormatFloat(QStringLiteral("#.##"), t.TotalTirs / double(t.NbSessions)));
        GridStats->SetCells(1, 3, QString::number(t.NbSessions));
    }
}

// Totals only what the grid shows for the period, from the cell text. A row whose shot cell does
// not parse is neither summed nor counted. For example, rows of 50 (x), 30 and 20 give total 100,
// MDS 50, average 33.33 and 3 sessions.
void TMainForm::FillViewTotals()
{
    double total = 0, totalMds = 0;
    int counted = 0;
    for (int row = 1; row < GridSessions->RowCount(); ++row) {
        double shots = 0;
        if (!TryStrToFloat(GridSessions->Cells(4, row), shots))
            continue;
        total += shots;
        ++counted;
        if (GridSessions->Cells(6, row).trimmed().toUpper() == QLatin1String("X"))
            totalMds += shots;
    }
    GridStats->SetCells(3, 0, FormatFloat(QStringLiteral("#"), total));
    GridStats->SetCells(3, 1, FormatFloat(QStringLiteral("#"), totalMds));
    if (counted == 0) {
        GridStats->SetCells(3, 2, QString());
        GridStats->SetCells(3, 3, QString());
    } else {
        GridStats->SetCells(3, 2, FormatFloat(QStringLiteral("#.##"), total / counted));
        GridStats->SetCells(3, 3, QString::number(counted));
    }
}

// Counters are written in caption order. Each label shows only when its counter is near or past
// its limit. The "alerte" property picks its colour through the style sheet.
void TMainForm::FillMaintenance(qint32 idArme, qint32 maxDecuivrant, qint32 maxDecarbonant, qint32 maxModerateur,
                                qint32 maxEntretien)
{
    const auto m = WeaponQueries::Maintenance(*DataModule1, idArme);
    const qint64 counts[4] = {m.DepuisDecuivrant, m.DepuisDecarbonnant, m.DepuisCleanMDS, m.DepuisEntretien};
    const qint32 limits[4] = {maxDecuivrant, maxDecarbonant, maxModerateur, maxEntretien};
    QLabel *labels[4] = {LabelMaxDecuivrant, LabelMaxDecarbonant, LabelMaxMDS, LabelMaxEntretien};
    const int percent = m_prefs.AlerteEntretienPourcent;
    bool due = false;
    for (int i = 0; i < 4; ++i) {
        GridEntretien->SetCells(1, i, QString::number(counts[i]));
        // Red once the limit is passed; orange from the warning share of it on (0: no warning).
        const TCleaningAlert alert = CleaningAlert(counts[i], limits[i], percent);
        const bool passed = alert == TCleaningAlert::Passed;
        const bool near = alert == TCleaningAlert::Near;
        // One counter near or past its limit is enough to mark the weapon.
        due = due || passed || near;
        labels[i]->setProperty("alerte", near ? QStringLiteral("orange") : QStringLiteral("rouge"));
        // Qt does not re-evaluate property selectors on a dynamic property change, so the style
        // must unpolish and polish the widget again.
        labels[i]->style()->unpolish(labels[i]);
        labels[i]->style()->polish(labels[i]);
        labels[i]->setVisible(passed || near);
    }
    // The weapon list's mark follows the counters shown, after each session written.
    if (auto *arme = GridArmes->ObjectAs<TIdARM>(GridArmes->Row());
        arme && arme->Idx == idArme && arme->Marked != due) {
        arme->Marked = due;
        GridArmes->RefreshMarks();
    }
}

// Both cost cells are blanked first, so a row without a real session leaves them empty. The
// session cost is shots times unit price: 40 × 0.85 gives "34". The view cost sums each row with a
// positive price. A shot cell that does not parse counts as 0.
void TMainForm::FillCosts()
{
    GridStats->SetCells(1, 4, QString());
    GridStats->SetCells(3, 4, QString());
    const int current = GridSessions->Row();
    if (const auto *s = GridSessions->ObjectAs<TIdSESSION>(current); s && s->Idx > 0) {
        const qint32 shots = StrToIntDef(GridSessions->Cells(4, current), 0);
        GridStats->SetCells(3, 4, FormatFloat(QStringLiteral("#.##"), shots * s->PrixUnitaire));
        double view = 0;
        for (int row = 1; row < GridSessions->RowCount(); ++row) {
            const auto *rs = GridSessions->ObjectAs<TIdSESSION>(row);
            if (rs && rs->PrixUnitaire > 0)
                view += StrToIntDef(GridSessions->Cells(4, row), 0) * rs->PrixUnitaire;
        }
        GridStats->SetCells(1, 4, FormatFloat(QStringLiteral("#.##"), view));
    }
}

// The order matters. View totals read the grid that has just been filled and sorted.
// GridSessionsClick then works on the row selected after the sort.
void TMainForm::GridArmesClick()
{
    if (!DatabaseOpen)
        return;
    if (const TIdARM *arme = SelectedWeapon()) {
        LabelTitleSession->setText(GridArmes->Cells(0, GridArmes->Row()));
        // Keeps the low 24 bits of the stored colour and drops any high byte.
        SetTitleColor(arme->Color & 0xFFFFFF);
        // Copies: the fills below may clear the grid that owns the row object.
        const TIdARM w = *arme;
        FillSessionGrid(w.Idx);
        SortSessionGrid();
        FillWeaponTotals(w.Idx);
        FillViewTotals();
        FillMaintenance(w.Idx, w.MaxDecuivrant, w.MaxDecarbonant, w.MaxModerateur, w.MaxEntretien);
        GridSessionsClick();
        FillPractice();
    }
    // RowCount() - 1 leaves out the header row. The count is updated even when no weapon is
    // selected.
    StatusSessions->setText(QStringLiteral(" Nombre de sessions %1").arg(GridSessions->RowCount() - 1));
}

// The detail editors and the session cost row are cleared first, then filled only for a row with a
// real session. Selection figures skip the header row (Top ≥ 1). For example, 20 shots at 0.5 and
// 30 at 0.4 give 50 shots and a price of 22.
void TMainForm::GridSessionsClick()
{
    if (!DatabaseOpen)
        return;
    EditOptique->clear();
    MemoNotes->clear();
    EditMeteo->clear();
    GridStats->SetCells(1, 4, QString());
    GridStats->SetCells(3, 4, QString());
    if (const auto *s = GridSessions->ObjectAs<TIdSESSION>(GridSessions->Row()); s && s->Idx > 0) {
        EditOptique->setText(s->Optique);
        MemoNotes->setPlainText(s->Notes);
        EditMeteo->setText(s->Meteo);
        EditMeteo->setCursorPosition(0);
        FillCosts();
    }
    // Selection figures, in every case.
    const auto sel = GridSessions->Selection();
    if (sel.Top >= 1) {
        qint64 shotSum = 0;
        double priceSum = 0;
        for (int row = sel.Top; row <= sel.Bottom; ++row) {
            const qint32 shots = StrToIntDef(GridSessions->Cells(4, row).trimmed(), 0);
            shotSum += shots;
            if (const auto *rs = GridSessions->ObjectAs<TIdSESSION>(row))
                priceSum += shots * rs->PrixUnitaire;
        }
        GridStats->SetCells(1, 5, FormatFloat(QStringLiteral("#.##"), priceSum));
        GridStats->SetCells(3, 5, shotSum < 1 ? QString() : QString::number(shotSum));
    }
}

// Needs at least one data row below the header. The first row from the top whose date matches is
// selected, scrolled to the top and loaded. A date cell that does not parse ends the search with a
// message. When nothing matches, nothing changes.
void TMainForm::DateEditSearchChange()
{
    if (!DatabaseOpen || GridSessions->RowCount() < 2)
        return;
    const QDate wanted = DateEditSearch->date();
    for (int row = 1; row < GridSessions->RowCount(); ++row) {
        // The editors' reading: it places a two-digit year ("16/12/25") near today, not in 19xx.
        QDate date;
        if (!TryStrToDate(GridSessions->Cells(0, row), date)) {
            Prompts().Information(QStringLiteral("La recherche a échouée !"));
            return;
        }
        if (date == wanted) {
            GridSessions->SetRow(row);
            GridSessions->SetTopRow(row);
            GridSessionsClick();
            return;
        }
    }
}

// Linear scan by key. A match gets the full refresh of GridArmesClick. Returning false lets
// callers fall back to another selection.
bool TMainForm::SelectWeapon(qint32 key)
{
    for (int row = 1; row < GridArmes->RowCount(); ++row) {
        if (const auto *a = GridArmes->ObjectAs<TIdARM>(row); a && a->Idx == key) {
            GridArmes->SetRow(row);
            GridArmesClick();
            return true;
        }
    }
    return false;
}

// May run before the grid exists. The fixed widths sum to 672. The three zero entries (stand,
// event, ammunition) share what is left, with at least 100 each. A 1072-pixel viewport gives 133
// each; an 800-pixel one gives 100.
void TMainForm::FormResize()
{
    if (!GridSessions)
        return;
    static const int fixed[12] = {80, 0, 0, 0, 67, 67, 43, 75, 78, 95, 72, 95};
    const int free = std::max(0, (GridSessions->viewport()->width() - 672) / 3);
    for (int c = 0; c < 12; ++c)
        GridSessions->SetColWidths(c, fixed[c] > 0 ? fixed[c] : std::max(100, free));
}
