// Session commands: add, modify, delete one or several, replace a value in a selection, select
// the best score.
#include "app/formreplacevalue.h"
#include "app/mainform.h"
#include "core/numformat.h"
#include "core/prompts.h"
#include "data/controlledsessions.h"
#include "data/datamodule.h"
#include "data/groups.h"
#include "data/rowids.h"
#include "data/sessionphotos.h"
#include "editors/formaddsessions.h"
#include "tools/formcalc.h"
#include "widgets/formhelpers.h"
#include "widgets/stringgrid.h"

#include <QComboBox>
#include <QTabWidget>

namespace {
// Runs one statement per selected session in a single transaction; a failure rolls every row back
// and goes on to the general error box.
void ForEachSelectedSession(TStringGrid *grid, int top, int bottom, const QString &sql,
                            const std::function<void(TSqlQuery &, qint32)> &bind)
{
    TDataModule1 &dm = *DataModule1;
    try {
        dm.StartTransaction();
        for (int row = top; row <= bottom; ++row) {
            const auto *s = grid->ObjectAs<TIdSESSION>(row);
            // A row with no session object, or with a key of 0 or below, is skipped without ending
            // the transaction.
            if (!s || s->Idx <= 0)
                continue;
            // The statement is set and bound again for each row on the shared SQLQuery1.
            dm.SQLQuery1.SetSQL(sql);
            bind(dm.SQLQuery1, s->Idx);
            dm.SQLQuery1.ExecSQL();
        }
        dm.Commit();
    } catch (const TDbError &) {
        // The transaction is ended before the error is passed on, so no later write finds it still
        // open.
        dm.EndTransaction();
        throw;
    }
}

// The weapon's most recent session (latest date, then highest key), or nothing.
std::optional<TSessionValues> LastSessionOf(qint32 idArme)
{
    TSqlQuery &q = DataModule1->SQLQuery1;
    // Two sessions on the same date are separated by key, so the one inserted last wins.
    q.SetSQL(QStringLiteral("SELECT * FROM T_SESSIONS WHERE F_idarme = :idarme ORDER BY F_date DESC, F_idx DESC "
                            "LIMIT 1"));
    q.BindInt(QStringLiteral(":idarme"), idArme);
    q.Open();
    std::optional<TSessionValues> last;
    if (!q.Eof())
        last = TSessionValues::FromQuery(q);
    q.Close();
    return last;
}
// Writes the session (inserted when `key` is 0), its groups and its pictures in one transaction:
// all or nothing. Gives the session's key, or 0 after the error was shown.
qint32 SaveSession(qint32 key, qint32 idArme, const TSessionValues &v, const TFormAddSessions &form,
                   const QString &errorPrefix)
{
    TDataModule1 &dm = *DataModule1;
    try {
        // A transaction left open is rolled back, so this save runs in its own transaction.
        if (dm.TransactionActive())
            dm.Rollback();
        dm.StartTransaction();
        TSqlQuery &q = dm.SQLQuery1;
        // Any key of 0 or below inserts; a positive key updates that row.
        q.SetSQL(QString::fromLatin1(key > 0 ? TSessionValues::kUpdateSQL : TSessionValues::kInsertSQL));
        v.Bind(q);
        // An update binds the row's key and ignores idArme, which is why the editor passes 0. An
        // insert binds the weapon instead.
        if (key > 0)
            q.BindInt(QStringLiteral(":idx"), key);
        else
            q.BindInt(QStringLiteral(":idarme"), idArme);
        q.ExecSQL();
        if (key <= 0) {
            // last_insert_rowid() gives the row just inserted on this connection. A result of 0 is
            // turned into an error, so that groups and pictures are never written under key 0.
            q.SetSQL(QStringLiteral("SELECT last_insert_rowid()"));
            q.Open();
            key = q.Eof() ? 0 : static_cast<qint32>(q.AsInt(0));
            q.Close();
            if (key <= 0)
                throw TDbError("la session enregistrée est introuvable");
        }
        // Groups and pictures are replaced only when the editor has them. Otherwise the stored
        // ones are left untouched.
        if (form.GroupsAvailable())
            Groups::ReplaceOfSession(dm, key, form.ReadGroups());
        if (form.PicturesAvailable())
            SessionPhotos::ReplaceOfSession(dm, key, form.ReadPictures());
        dm.Commit();
        return key;
    } catch (const TDbError &e) {
        // The rollback has its own try because it can fail as well. That second error is dropped
        // so that the first one is shown.
        try {
            dm.Rollback();
        } catch (const TDbError &) {
        }
        Prompts().Error(errorPrefix + e.Message());
        return 0;
    }
}

// The editor's groups and pictures of a stored session, or empty ones for a new session.
void LoadEvidence(TFormAddSessions &form, qint32 key, const QString &image)
{
    TDataModule1 &dm = *DataModule1;
    // A new session (key 0) gets empty lists, but the catalogues to choose from are still loaded.
    form.SetGroups(Groups::Available(dm), key > 0 ? Groups::OfSession(dm, key) : std::vector<TGroupe>{});
    form.SetPictures(SessionPhotos::Available(dm),
                     key > 0 ? SessionPhotos::OfSession(dm, key, image) : std::vector<TPhotoSeance>{});
}

// Marks or unmarks a controlled session when the editor changed it; a failure is said and leaves
// the mark as it was.
void WriteControl(qint32 idSession, const std::optional<QString> &before, const std::optional<QString> &after)
{
    // Two empty marks, or two equal texts, write nothing. A text sets the mark with that text; an
    // empty mark removes it.
    if (before == after)
        return;
    if (after)
        DataModule1->Write(
            TWriteKind::Update, QLatin1String(ControlledSessions::kMarkSQL),
            [&](TSqlQuery &q) {
                q.BindInt(QStringLiteral(":idsession"), idSession);
                q.BindText(QStringLiteral(":validepar"), *after);
            },
            QStringLiteral("Erreur enregistrement de la séance contrôlée : "));
    else
        DataModule1->Write(
            TWriteKind::Update, QLatin1String(ControlledSessions::kUnmarkSQL),
            [&](TSqlQuery &q) { q.BindInt(QStringLiteral(":idsession"), idSession); },
            QStringLiteral("Erreur enregistrement de la séance contrôlée : "));
}
} // namespace

void TMainForm::PrepareSessionEditor(TFormAddSessions &form, const QString &caption)
{
    form.setWindowTitle(caption);
    // SelectedWeapon() is dereferenced without a check, so callers must have tested that a weapon
    // is selected. Column 0 of the current row gives the editor's title.
    form.SetTitleArm(GridArmes->Cells(0, GridArmes->Row()), SelectedWeapon()->Color);
    form.SetPhotoFolder(m_settings.Photos_Sessions);
    form.SetCataloguePhotoFolders(m_settings.Photos_Stands, m_settings.Photos_Epreuves, m_settings.Photos_Munitions,
                                  m_settings.Photos_Optiques);
    // Owned by the dialog that opens it: a window of the main window would be frozen behind it.
    form.SetCalculatorOpener([this](QWidget *from) { ShowCalculator(from, CalculatorOpen, this); });
}

std::optional<TSessionValues> TMainForm::RunSessionEditor(TFormAddSessions &form)
{
    // Gives nothing when the editor is cancelled or a required field is missing.
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    // The editor refuses OK without them: a second line only.
    if (!form.HasRequiredFields()) {
        Prompts().Information(TFormAddSessions::RequiredMessage());
        return std::nullopt;
    }
    return form.ReadValues();
}

void TMainForm::SelectSession(qint32 key)
{
    // Row 0 is the title row. When no row has the key, the selection stays as it is, but the click
    // handler still runs.
    for (int row = 1; row < GridSessions->RowCount(); ++row) {
        if (const auto *s = GridSessions->ObjectAs<TIdSESSION>(row); s && s->Idx == key) {
            GridSessions->SetRow(row);
            GridSessions->SetTopRow(row);
            break;
        }
    }
    GridSessionsClick();
}

void TMainForm::ActionAddSessionExecute()
{
    AddSession(false);
}

void TMainForm::ActionAddSessionLikeLastExecute()
{
    AddSession(true);
}

void TMainForm::AddSession(bool likeLast)
{
    if (!DatabaseOpen)
        return;
    const TIdARM *arme = SelectedWeapon();
    if (!arme)
        return;
    const qint32 idArme = arme->Idx;
    const TIdSESSION *current = SelectedSession();
    // The session selected before is remembered, or -1, so that it can be selected again when the
    // insert fails.
    const qint32 before = current ? current->Idx : -1;
    TFormAddSessions form(*arme, this);
    PrepareSessionEditor(form, TFormAddSessions::AddCaption());
    // Asking for a copy of the last session on a weapon without sessions falls back to a blank
    // session.
    const std::optional<TSessionValues> last = likeLast ? LastSessionOf(idArme) : std::nullopt;
    if (last)
        form.PrepareLike(*last);
    else
        form.PrepareNewSession();
    // A new session starts without a control mark.
    form.SetControl(ControlledSessions::Available(*DataModule1), std::nullopt);
    LoadEvidence(form, 0, QString());
    const auto read = RunSessionEditor(form);
    if (!read)
        return;
    // The key is read in the insert's own transaction: after a failure nothing is looked up.
    const qint32 key = SaveSession(0, idArme, *read, form, QStringLiteral("Erreur insertion de la Session : "));
    // The mark is written after the session, in a write of its own. A mark that fails therefore
    // leaves the saved session in place.
    if (key > 0)
        WriteControl(key, std::nullopt, form.ReadControl());
    // The weapon click reloads the session grid before the selection is set again. After a failed
    // insert with nothing selected before, the grid keeps the row the reload gives.
    GridArmesClick();
    if (key > 0)
        SelectSession(key);
    else if (before > 0)
        SelectSession(before);
}

void TMainForm::ActionEditSessionExecute()
{
    if (!DatabaseOpen)
        return;
    const TIdARM *arme = SelectedWeapon();
    const TIdSESSION *session = SelectedSession();
    if (!arme || !session)
        return;
    const qint32 key = session->Idx;
    // The row is read again from the table rather than from the grid. A session deleted meanwhile
    // ends the command silently.
    TSqlQuery &q = DataModule1->SQLQuery1;
    q.SetSQL(QStringLiteral("SELECT * FROM T_SESSIONS WHERE F_idx = :idx"));
    q.BindInt(QStringLiteral(":idx"), key);
    q.Open();
    if (q.Eof()) {
        q.Close();
        return;
    }
    const TSessionValues stored = TSessionValues::FromQuery(q);
    q.Close();
    TFormAddSessions form(*arme, this);
    PrepareSessionEditor(form, TFormAddSessions::EditCaption());
    form.LoadValues(stored);
    // The mark is read before editing, so WriteControl writes only when the editor changed it.
    const std::optional<QString> mark = ControlledSessions::MarkOf(*DataModule1, key);
    form.SetControl(ControlledSessions::Available(*DataModule1), mark);
    LoadEvidence(form, key, stored.Image);
    const auto read = RunSessionEditor(form);
    if (!read)
        return;
    if (SaveSession(key, 0, *read, form, QStringLiteral("Erreur modification de la Session : ")) > 0)
        WriteControl(key, mark, form.ReadControl());
    GridArmesClick();
    // The edited session is selected again, even when the save failed.
    SelectSession(key);
}

void TMainForm::ActionDellSessionExecute()
{
    if (!DatabaseOpen)
        return;
    const TIdSESSION *session = SelectedSession();
    if (!session)
        return;
    const qint32 key = session->Idx;
    // The question quotes the session's column 0 cell from the current row.
    if (!Prompts().ConfirmYesCancel(QStringLiteral("Etes-vous sûr(e) de vouloir supprimer la session du ") +
                                    GridSessions->Cells(0, GridSessions->Row()) + QStringLiteral(" ?")))
        return;
    DataModule1->Write(
        TWriteKind::Delete, QStringLiteral("DELETE FROM T_SESSIONS WHERE F_idx = :idx"),
        [key](TSqlQuery &q) { q.BindInt(QStringLiteral(":idx"), key); }, QString());
    GridArmesClick();
}

void TMainForm::ActionDellMultiSessionsExecute()
{
    if (!DatabaseOpen)
        return;
    const auto sel = GridSessions->Selection();
    // A top row below 1 means no session row is selected.
    if (sel.Top < 1)
        return;
    // A selection of one row is refused and sent to the single-session command.
    if (sel.Bottom == sel.Top) {
        Prompts().Information(QStringLiteral("La sélection des sessions à supprimer doit être > à 2.\r\nPour supprimer "
                                             "une seule session, utilisez la fonction \"Supprimer une session\""));
        return;
    }
    if (!Prompts().ConfirmYesCancel(
            QStringLiteral("Etes-vous sûr(e) de vouloir supprimer les Sessions de tir sélectionnées ?")))
        return;
    // Every selected row is deleted in one transaction, so a failure deletes none of them.
    ForEachSelectedSession(GridSessions, sel.Top, sel.Bottom,
                           QStringLiteral("DELETE FROM T_SESSIONS WHERE F_idx = :idx"),
                           [](TSqlQuery &q, qint32 key) { q.BindInt(QStringLiteral(":idx"), key); });
    GridArmesClick();
}

void TMainForm::ActionReplaceValueExecute()
{
    if (!DatabaseOpen)
        return;
    const auto sel = GridSessions->Selection();
    if (sel.Top < 1)
        return;
    if (sel.Bottom == sel.Top) {
        Prompts().Information(QStringLiteral("La sélection des sessions à modifier doit être > à 2.\r\nPour modifier "
                                             "une seule session, utilisez la fonction \"Modifier une session\""));
        return;
    }
    // The current row is remembered because the reload after the update rebuilds the grid.
    const int currentRow = GridSessions->Row();
    TFormReplaceValue form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    // The tab chooses the column: 1 gives events, 2 ammunition, and any other index the ranges.
    // The column name is always one of these three fixed texts.
    const char *column = "F_idstand";
    QComboBox *list = form.ComboBoxStands;
    if (form.PageControl->currentIndex() == 1) {
        column = "F_idepreuve";
        list = form.ComboBoxEpreuves;
    } else if (form.PageControl->currentIndex() == 2) {
        column = "F_idmunition";
        list = form.ComboBoxMunitions;
    }
    // An index of -1 means that no value was chosen in the list.
    if (list->currentIndex() < 0) {
        Prompts().Information(QStringLiteral("Valeur non sélectionnée"));
        return;
    }
    const int value = ComboGetId(list);
    ForEachSelectedSession(GridSessions, sel.Top, sel.Bottom,
                           QStringLiteral("UPDATE T_SESSIONS SET ") + QLatin1String(column) +
                               QStringLiteral(" = :val WHERE F_idx = :idx"),
                           [value](TSqlQuery &q, qint32 key) {
                               q.BindInt(QStringLiteral(":val"), value);
                               q.BindInt(QStringLiteral(":idx"), key);
                           });
    GridArmesClick();
    // The row is restored only when it still exists after the reload.
    if (currentRow < GridSessions->RowCount())
        GridSessions->SetRow(currentRow);
    GridSessionsClick();
}

void TMainForm::ActionSearchBestScoreExecute()
{
    if (!DatabaseOpen)
        return;
    // Starting from 0 means that only scores above 0 count. The strict comparison keeps the first
    // row of a tie: with 95.5 in rows 3 and 7, row 3 wins. Empty or unreadable cells in column 5
    // are skipped.
    double best = 0;
    int bestRow = -1;
    for (int row = 1; row < GridSessions->RowCount(); ++row) {
        const QString text = GridSessions->Cells(5, row);
        double score = 0;
        if (!text.isEmpty() && TryStrToFloat(text, score) && score > best) {
            best = score;
            bestRow = row;
        }
    }
    // With no positive score, the selection is left unchanged.
    if (bestRow < 0)
        return;
    GridSessions->SetRow(bestRow);
    GridSessions->SetTopRow(bestRow);
    GridSessionsClick();
}
