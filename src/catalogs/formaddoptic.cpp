/*
 * Builds the optic edit dialog on the generic catalogue dialog base, with each widget bound to a
 * TOptiqueValues member. The main fields go in a left column and the optional characteristics in a
 * group box on the right, with notes across the bottom. Brand and model are required with the
 * message from Texts. SetNewDefaults puts today's date into the purchase date.
 */
#include "catalogs/formaddoptic.h"

#include "core/clock.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFormAddOptic::TFormAddOptic(QWidget *parent)
    : TFormAddCatalogueOf<TOptiqueValues>({"FormAddOptic", QSize(642, 554), true, true}, parent)
{
    using V = TOptiqueValues;
    LabeledEditMarque = TextEdit("LabeledEditMarque", 50, FirstLetter, &V::Marque);
    LabeledEditModele = TextEdit("LabeledEditModele", 50, FirstLetter, &V::Modele);
    LabeledEditZoom = TextEdit("LabeledEditZoom", 30, 0, &V::Zoom);
    LabeledEditHauteur = DecimalEdit("LabeledEditHauteur", 5, &V::Hauteur);
    DateEditAchat = DateEdit("DateEditAchat", &V::DateAchat);
    LabeledEditReticule = TextEdit("LabeledEditReticule", 30, Capitals, &V::Reticule);
    // Each of these lists is filled with fixed values and bound to its member like the edits
    // above.
    ComboBoxPlanFocal = TextList("ComboBoxPlanFocal", {QStringLiteral("FFP"), QStringLiteral("SFP")}, 8, &V::PlanFocal);
    // A yes/no list made by the NoYesList helper for the illumination member.
    ComboBoxIllumination = NoYesList("ComboBoxIllumination", &V::Illumination);
    ComboBoxSystMesure =
        TextList("ComboBoxSystMesure", {QStringLiteral("MRAD"), QStringLiteral("MOA")}, 8, &V::TypeReglage);
    ComboBoValeurClic = TextList("ComboBoValeurClic",
                                 {QStringLiteral("0.1"), QStringLiteral("0.01"), QStringLiteral("1/2"),
                                  QStringLiteral("1/4"), QStringLiteral("1/8"), QStringLiteral("1")},
                                 8, &V::ValeurReglage);
    // Selects each list's first item, so a new optic starts at FFP, MRAD and 0.1.
    for (QComboBox *combo : {ComboBoxPlanFocal, ComboBoxSystMesure, ComboBoValeurClic})
        combo->setCurrentIndex(0);
    MemoNotes = NotesMemo(&V::Notes);

    GroupBoxOptions = new QGroupBox(QStringLiteral("Caractéristiques optionnelles"), this);
    GroupBoxOptions->setObjectName(QStringLiteral("GroupBoxOptions"));
    auto *group = new QVBoxLayout(GroupBoxOptions);
    group->addLayout(Labelled(QStringLiteral("Réticule"), LabeledEditReticule));
    group->addLayout(Labelled(QStringLiteral("Plan focal (FFP / SFP)"), ComboBoxPlanFocal));
    group->addLayout(Labelled(QStringLiteral("Illumination du réticule"), ComboBoxIllumination));
    group->addLayout(Labelled(QStringLiteral("Système de mesure angulaire"), ComboBoxSystMesure));
    group->addLayout(Labelled(QStringLiteral("Valeur d'un clic"), ComboBoValeurClic));

    auto *left = new QVBoxLayout;
    left->addLayout(Labelled(QStringLiteral("Marque *"), LabeledEditMarque));
    left->addLayout(Labelled(QStringLiteral("Modèle *"), LabeledEditModele));
    left->addLayout(Labelled(QStringLiteral("Variation du zoom"), LabeledEditZoom));
    left->addLayout(Labelled(QStringLiteral("Hauteur de la lunette (entraxe lunette/canon)"), LabeledEditHauteur));
    left->addLayout(Labelled(QStringLiteral("Date d'acquisition"), DateEditAchat));
    // The stretch keeps the left fields at the top when the group box is taller.
    left->addStretch();

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(8);
    // Both columns get stretch 1, so they share the width equally.
    columns->addWidget(GroupBoxOptions, 1);
    Body()->addLayout(columns);
    Body()->addLayout(Labelled(QStringLiteral("Notes"), MemoNotes), 1);
    // Only brand and model are required; every field in the group box may stay empty.
    SetRequired({LabeledEditMarque, LabeledEditModele}, Texts().Required);
}

const TDialogTexts &TFormAddOptic::Texts()
{
    static const TDialogTexts texts = {
        QStringLiteral("Ajouter une optique de visée ou un point rouge"),
        QStringLiteral("Modifier une Optique de visée ou un point rouge"),
        QStringLiteral(
            "La marque ET le modèle de l'optique sont obligatoires\r\nEnregistrement de l'optique non valide")};
    return texts;
}

void TFormAddOptic::SetNewDefaults()
{
    // Uses Clock's current day; the user can change the date before saving.
    DateEditAchat->SetDate(Clock::Today());
}
