/*
 * Builds the ammunition edit dialog on the generic catalogue dialog base. Each field is bound to a
 * TMunitionValues member through a helper that sets its length and display format. The fields are
 * placed by a table of label and widget pairs into a three-column grid, with notes below. Picking
 * a calibre fills the bullet diameter from the calibre table. SetCalibreRequired switches between
 * two sets of required fields and their messages, and the constructor starts with the calibre
 * required.
 */
#include "catalogs/formaddmunitions.h"

#include "core/numformat.h"
#include "solver/ucalibres.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <climits>

TFormAddMunitions::TFormAddMunitions(QWidget *parent)
    : TFormAddCatalogueOf<TMunitionValues>({"FormAddMunitions", QSize(649, 599), true, true}, parent)
{
    using V = TMunitionValues;
    LabeledEditFabriquant = TextEdit("LabeledEditFabriquant", 50, FirstLetter, &V::Fabriquant);
    LabeledEditreference = TextEdit("LabeledEditreference", 50, FirstLetter, &V::Reference);
    // The calibre table's names, nothing chosen at first.
    ComboBoxCalibre = TextList("ComboBoxCalibre", CalibreNames(), 30, &V::Calibre);
    // Nothing is chosen at first, so the diameter fill does not run until the user picks a
    // calibre.
    ComboBoxCalibre->setCurrentIndex(-1);
    LabeledEditPoidsBalle = DecimalEdit("LabeledEditPoidsBalle", 10, &V::PoidsBalle, "0.##");
    LabeledEditVelocite = DecimalEdit("LabeledEditVelocite", 10, &V::Velocite, "0.##");
    LabeledEditBalistique = DecimalEdit("LabeledEditBalistique", 10, &V::Balistique, "0.000");
    ComboBoxModeleTrainee =
        TextList("ComboBoxModeleTrainee", {QStringLiteral("G1"), QStringLiteral("G7")}, 8, &V::FctTrainee);
    // G1 is preselected for a new record.
    ComboBoxModeleTrainee->setCurrentIndex(0);
    // INT_MIN as the lower bound means every stored energy, 0 included, is shown as a number.
    LabeledEditEnergie = IntegerEdit("LabeledEditEnergie", 10, &V::Energie, INT_MIN);
    LabeledEditPrixUnit = DecimalEdit("LabeledEditPrixUnit", 10, &V::PrixUnitaire, "0.00");
    LabeledEditNomBalle = TextEdit("LabeledEditNomBalle", 50, FirstLetter, &V::Balle);
    LabeledEditTypeBalle = TextEdit("LabeledEditTypeBalle", 50, FirstLetter | Capitals, &V::TypeBalle);
    LabeledEditDiametreBalle = DecimalEdit("LabeledEditDiametreBalle", 10, &V::DiametreBalle, "0.##");
    LabeledEditLongueurBalle = DecimalEdit("LabeledEditLongueurBalle", 10, &V::LongueurBalle, "0.##");
    LabeledEditAmorce = TextEdit("LabeledEditAmorce", 50, FirstLetter, &V::Amorce);
    LabeledEditPoudre = TextEdit("LabeledEditPoudre", 50, FirstLetter, &V::Poudre);
    LabeledEditPoidsPoudre = DecimalEdit("LabeledEditPoidsPoudre", 10, &V::PoidsPoudre, "0.##", Capitals);
    LabeledEditLongueurTotale = DecimalEdit("LabeledEditLongueurTotale", 10, &V::LongueurTotale, "0.##");
    LabeledEditLongueurEtui = DecimalEdit("LabeledEditLongueurEtui", 10, &V::LongueurEtui, "0.##");
    LabeledEditDiametreEtui = DecimalEdit("LabeledEditDiametreEtui", 10, &V::DiametreEtui, "0.##");
    LabeledEditDiametreCollet = DecimalEdit("LabeledEditDiametreCollet", 10, &V::DiametreCollet, "0.##");
    MemoNotes = NotesMemo(&V::Notes);

    // Three columns: identity and ballistics, bullet, powder and case.
    const std::vector<std::vector<std::pair<const char *, QWidget *>>> columns = {
        {{"Fabriquant *", LabeledEditFabriquant},
         {"Référence *", LabeledEditreference},
         {"Calibre (expl : .308) *", ComboBoxCalibre},
         {"Poids de la balle (en grains)", LabeledEditPoidsBalle},
         {"Vélocité (m/s)", LabeledEditVelocite},
         {"Coefficient balistique", LabeledEditBalistique},
         {"Modèle de trainée", ComboBoxModeleTrainee}},
        {{"Energie (joules)", LabeledEditEnergie},
         {"Prix unitaire", LabeledEditPrixUnit},
         {"Nom (commercial) de la balle", LabeledEditNomBalle},
         {"Type de balle", LabeledEditTypeBalle},
         {"Diamètre balle (mm)", LabeledEditDiametreBalle},
         {"Longueur balle  (mm)", LabeledEditLongueurBalle},
         {"Nom de l'amorce", LabeledEditAmorce}},
        {{"Nom de la poudre", LabeledEditPoudre},
         {"Poids de la poudre", LabeledEditPoidsPoudre},
         {"Longueur totale de la munition", LabeledEditLongueurTotale},
         {"Longueur de l'étui", LabeledEditLongueurEtui},
         {"Diamètre de l'étui", LabeledEditDiametreEtui},
         {"Diamètre du collet", LabeledEditDiametreCollet}},
    };
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    for (size_t c = 0; c < columns.size(); ++c)
        for (size_t r = 0; r < columns[c].size(); ++r)
            grid->addLayout(Labelled(QString::fromUtf8(columns[c][r].first), columns[c][r].second), int(r), int(c));
    Body()->addLayout(grid);
    Body()->addLayout(Labelled(QStringLiteral("Notes"), MemoNotes), 1);

    // Connected only after the initial -1 selection, so building the dialog fills no diameter.
    connect(ComboBoxCalibre, &QComboBox::currentIndexChanged, this, [this] { ComboBoxCalibreChange(); });
    // Requiring the calibre is the catalogue's default; quick creation calls this with false.
    SetCalibreRequired(true);
}

const TDialogTexts &TFormAddMunitions::Texts()
{
    static const TDialogTexts texts = {
        QStringLiteral("Ajouter une munition"), QStringLiteral("Modifier une munition"),
        QStringLiteral("Le fabriquant, la référence et le calibre de la munition sont obligatoires\r\n"
                       "Enregistrement de la munition non valide")};
    return texts;
}

QString TFormAddMunitions::QuickRequiredMessage()
{
    return QStringLiteral("Le fabriquant ET la référence de la munition sont obligatoires\r\n"
                          "Enregistrement de la munition non valide");
}

void TFormAddMunitions::SetCalibreRequired(bool required)
{
    // True asks for maker, reference and calibre with Texts().Required; false asks for maker and
    // reference with QuickRequiredMessage.
    if (required)
        SetRequired({LabeledEditFabriquant, LabeledEditreference, ComboBoxCalibre}, Texts().Required);
    else
        SetRequired({LabeledEditFabriquant, LabeledEditreference}, QuickRequiredMessage());
}

void TFormAddMunitions::ComboBoxCalibreChange()
{
    // A cleared selection (-1) leaves whatever diameter was typed.
    if (ComboBoxCalibre->currentIndex() < 0)
        return;
    double diametre = 0;
    // The table's diameter replaces a typed one; typing afterwards keeps the typed value.
    if (DiametreCalibre(ComboBoxCalibre->currentText(), diametre))
        LabeledEditDiametreBalle->setText(FormatGeneral(diametre));
}
