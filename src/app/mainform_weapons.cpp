// Weapon commands: add, modify, delete.
#include "app/mainform.h"
#include "core/clock.h"
#include "core/prompts.h"
#include "data/datamodule.h"
#include "data/rowids.h"
#include "editors/formarm.h"
#include "widgets/dateedit.h"
#include "widgets/stringgrid.h"

namespace {
// The two messages differ only in their last word. Each is given to the editor and also shown if
// the check after the dialog fails.
const QString kAddRequired = QStringLiteral(
    "La marque, le modèle et le calibre de l'arme sont obligatoires\r\nEnregistrement de l'arme non validé");
const QString kEditRequired = QStringLiteral(
    "La marque, le modèle et le calibre de l'arme sont obligatoires\r\nEnregistrement de l'arme non valide");

// Binds every column of both the INSERT and the UPDATE by name, so each placeholder here must
// exist in both statements. The update binds :idx separately.
void BindWeapon(TSqlQuery &q, const TArmValues &v)
{
    q.BindText(QStringLiteral(":marque"), v.Marque);
    q.BindText(QStringLiteral(":modele"), v.Modele);
    q.BindText(QStringLiteral(":type"), v.Type);
    q.BindText(QStringLiteral(":calibre"), v.Calibre);
    q.BindDate(QStringLiteral(":dateachat"), v.DateAchat);
    q.BindInt(QStringLiteral(":longueurcanon"), v.LongueurCanon);
    q.BindInt(QStringLiteral(":pasrayures"), v.PasRayures);
    q.BindInt(QStringLiteral(":sensrayures"), v.SensRayures);
    q.BindInt(QStringLiteral(":optique"), v.Optique);
    q.BindInt(QStringLiteral(":optiquedefaut"), v.OptiqueDefaut);
    q.BindInt(QStringLiteral(":mds"), v.Mds);
    q.BindInt(QStringLiteral(":maxtirdecuivrant"), v.MaxDecuivrant);
    q.BindInt(QStringLiteral(":maxtirdecarbonant"), v.MaxDecarbonant);
    q.BindInt(QStringLiteral(":maxtirmoderateur"), v.MaxModerateur);
    q.BindInt(QStringLiteral(":maxtirentretien"), v.MaxEntretien);
    q.BindText(QStringLiteral(":rang"), v.Rang);
    q.BindInt(QStringLiteral(":color"), v.Color);
    q.BindText(QStringLiteral(":notes"), v.Notes);
    q.BindText(QStringLiteral(":image"), v.Image);
}

// The stored weapon, or nothing when the row is gone.
std::optional<TArmValues> ReadWeapon(qint32 key)
{
    // Uses the data module's shared query, so it is closed on both paths to leave it free for the
    // next caller.
    TSqlQuery &q = DataModule1->SQLQuery1;
    q.SetSQL(QStringLiteral("SELECT * FROM T_ARMES WHERE F_idx = :idx"));
    q.BindInt(QStringLiteral(":idx"), key);
    q.Open();
    if (q.Eof()) {
        q.Close();
        return std::nullopt;
    }
    TArmValues v;
    v.Marque = q.AsText(QStringLiteral("F_marque"));
    v.Modele = q.AsText(QStringLiteral("F_modele"));
    v.Type = q.AsText(QStringLiteral("F_type"));
    v.Calibre = q.AsText(QStringLiteral("F_calibre"));
    v.DateAchat = q.AsDate(QStringLiteral("F_dateachat"));
    v.LongueurCanon = static_cast<qint32>(q.AsInt(QStringLiteral("F_longueurcanon")));
    v.PasRayures = static_cast<qint32>(q.AsInt(QStringLiteral("F_pasrayures")));
    v.SensRayures = static_cast<qint32>(q.AsInt(QStringLiteral("F_sensrayures")));
    v.Optique = static_cast<qint32>(q.AsInt(QStringLiteral("F_optique")));
    // A null default optic is read as -1.
    v.OptiqueDefaut = q.IsNull(QStringLiteral("F_optiquedefaut"))
                          ? -1
                          : static_cast<qint32>(q.AsInt(QStringLiteral("F_optiquedefaut")));
    v.Mds = static_cast<qint32>(q.AsInt(QStringLiteral("F_mds")));
    v.MaxDecuivrant = static_cast<qint32>(q.AsInt(QStringLiteral("F_maxtirdecuivrant")));
    v.MaxDecarbonant = static_cast<qint32>(q.AsInt(QStringLiteral("F_maxtirdecarbonant")));
    v.MaxModerateur = static_cast<qint32>(q.AsInt(QStringLiteral("F_maxtirmoderateur")));
    v.MaxEntretien = static_cast<qint32>(q.AsInt(QStringLiteral("F_maxtirentretien")));
    v.Rang = q.AsText(QStringLiteral("F_rang"));
    v.Color = static_cast<int>(q.AsInt(QStringLiteral("F_color")));
    v.Notes = q.AsText(QStringLiteral("F_notes"));
    v.Image = q.AsText(QStringLiteral("F_image"));
    q.Close();
    return v;
}
} // namespace

// Null for the header row, for a row without an object, and for a row whose key is not positive.
const TIdARM *TMainForm::SelectedWeapon() const
{
    const auto *arme = GridArmes->ObjectAs<TIdARM>(GridArmes->Row());
    return arme && arme->Idx > 0 ? arme : nullptr;
}

void TMainForm::ActionAddArmeExecute()
{
    if (!DatabaseOpen)
        return;
    // The current key is saved before the dialog, so that weapon can be selected again if the new
    // one cannot be found.
    const qint32 before = SelectedWeapon() ? SelectedWeapon()->Idx : -1;
    TFormArm form(this);
    form.setWindowTitle(QStringLiteral("Ajouter une arme"));
    form.SetPhotoFolder(m_settings.Photos_Armes);
    form.SetRequiredMessage(kAddRequired);
    form.DateEditAchat->SetDate(Clock::Today());
    if (form.exec() != QDialog::Accepted)
        return;
    // The date given to ReadValues is what an emptied purchase date becomes, here today.
    const TArmValues v = form.ReadValues(Clock::Today());
    // The editor refuses OK without them: a second line only.
    if (!TFormArm::HasRequiredFields(v)) {
        Prompts().Information(kAddRequired);
        return;
    }
    const bool saved = DataModule1->Write(
        TWriteKind::Insert,
        QStringLiteral("INSERT INTO T_ARMES (F_marque, F_modele, F_type, F_calibre, F_dateachat, F_longueurcanon, "
                       "F_pasrayures, F_sensrayures, F_optique, F_optiquedefaut, F_mds, F_maxtirdecuivrant, "
                       "F_maxtirdecarbonant, F_maxtirmoderateur, F_maxtirentretien, F_rang, F_color, F_notes, F_image) "
                       "VALUES (:marque, :modele, :type, :calibre, :dateachat, :longueurcanon, :pasrayures, "
                       ":sensrayures, :optique, :optiquedefaut, :mds, :maxtirdecuivrant,:maxtirdecarbonant, "
                       ":maxtirmoderateur, :maxtirentretien, :rang, :color, :notes, :image)"),
        [&v](TSqlQuery &q) { BindWeapon(q, v); }, QStringLiteral("Erreur insertion arme : "));
    // The grid is refilled whether or not the write succeeded.
    FillWeaponGrid();
    // Only a saved weapon is looked up: after a failure the connection's last inserted key
    // belongs to an earlier insert (a range created from the session editor, say).
    qint32 key = -1;
    if (saved && DataModule1->LastInsertId(QStringLiteral("T_ARMES"), key) && key > 0 && SelectWeapon(key))
        return;
    // Falls back to the earlier weapon. If that key is -1 or gone, GridArmesClick still refreshes
    // the view and the status count.
    if (!SelectWeapon(before))
        GridArmesClick();
}

// Reads the weapon from the table rather than from the grid row, because the row object holds only
// some of its fields. A weapon whose row is gone closes silently. The key is copied because
// FillWeaponGrid destroys the row objects.
void TMainForm::ActionEditArmeExecute()
{
    if (!DatabaseOpen)
        return;
    const TIdARM *arme = SelectedWeapon();
    if (!arme)
        return;
    const qint32 key = arme->Idx;
    const auto stored = ReadWeapon(key);
    if (!stored)
        return;
    TFormArm form(this);
    form.setWindowTitle(QStringLiteral("Modifier une arme"));
    form.SetPhotoFolder(m_settings.Photos_Armes);
    form.SetRequiredMessage(kEditRequired);
    form.LoadValues(*stored);
    if (form.exec() != QDialog::Accepted)
        return;
    // An emptied date is stored as day 0, as the editor reports it.
    const TArmValues v = form.ReadValues(QDate(1899, 12, 30));
    if (!TFormArm::HasRequiredFields(v)) {
        Prompts().Information(kEditRequired);
        return;
    }
    DataModule1->Write(
        TWriteKind::Update,
        QStringLiteral("UPDATE T_ARMES SET F_marque = :marque, F_modele = :modele, F_type = :type, F_calibre = "
                       ":calibre, F_dateachat = :dateachat, F_longueurcanon = :longueurcanon, F_pasrayures = "
                       ":pasrayures, F_sensrayures = :sensrayures, F_optique = :optique, F_optiquedefaut = "
                       ":optiquedefaut, F_mds = :mds, F_maxtirdecuivrant = :maxtirdecuivrant, F_maxtirdecarbonant = "
                       ":maxtirdecarbonant, F_maxtirmoderateur = :maxtirmoderateur, F_maxtirentretien = "
                       ":maxtirentretien, F_rang = :rang, F_Color = :color, F_notes = :notes, F_image = :image WHERE "
                       "F_idx = :idx"),
        [&v, key](TSqlQuery &q) {
            BindWeapon(q, v);
            q.BindInt(QStringLiteral(":idx"), key);
        },
        QStringLiteral("Erreur modification de l'arme : "));
    // Selecting the same key again reloads its sessions and counters with the new limits.
    FillWeaponGrid();
    SelectWeapon(key);
}

// Asks for confirmation with the weapon's name. After the refill, the first weapon is selected if
// one is left. Otherwise the session view is cleared here, because GridArmesClick does not clear
// it when no weapon is selected.
void TMainForm::ActionDellArmeExecute()
{
    if (!DatabaseOpen)
        return;
    const TIdARM *arme = SelectedWeapon();
    if (!arme)
        return;
    const qint32 key = arme->Idx;
    if (!Prompts().ConfirmYesCancel(
            QStringLiteral("La suppression d'une arme entraine la suppression de toutes les données associées à cette "
                           "arme ainsi que toutes les séances réalisées avec celle-ci !\r\nEtes-vous sûr(e) de vouloir "
                           "supprimer l'arme : ") +
            GridArmes->Cells(0, GridArmes->Row()) + QStringLiteral(" ?")))
        return;
    DataModule1->Write(
        TWriteKind::Delete, QStringLiteral("DELETE FROM T_ARMES WHERE F_idx = :idx"),
        [key](TSqlQuery &q) { q.BindInt(QStringLiteral(":idx"), key); },
        QStringLiteral("Erreur de suppression de l'arme : "));
    FillWeaponGrid();
    if (GridArmes->RowCount() > 1) {
        GridArmes->SetRow(1);
        GridArmesClick();
    } else {
        ClearSessionView();
        GridArmesClick();
    }
}
