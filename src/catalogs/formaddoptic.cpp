#include "catalogs/formaddoptic.h"

#include "app/clock.h"
#include "app/formhelpers.h"
#include "app/numformat.h"
#include "editors/dateedit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFormAddOptic::TFormAddOptic(QWidget *parent)
    : TFormAddCatalogue({"FormAddOptic", QSize(642, 554), true, true}, parent)
{
    LabeledEditMarque = NewEdit("LabeledEditMarque", 50, FirstLetter);
    LabeledEditModele = NewEdit("LabeledEditModele", 50, FirstLetter);
    LabeledEditZoom = NewEdit("LabeledEditZoom", 30);
    LabeledEditHauteur = NewEdit("LabeledEditHauteur", 5, Decimal);
    DateEditAchat = new TDateEdit(this);
    DateEditAchat->setObjectName(QStringLiteral("DateEditAchat"));
    MemoNotes = new QPlainTextEdit(this);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));

    GroupBoxOptions = new QGroupBox(QStringLiteral("Caractéristiques optionnelles"), this);
    GroupBoxOptions->setObjectName(QStringLiteral("GroupBoxOptions"));
    LabeledEditReticule = NewEdit("LabeledEditReticule", 30, Capitals);
    ComboBoxPlanFocal = NewList("ComboBoxPlanFocal", {QStringLiteral("FFP"), QStringLiteral("SFP")}, 8);
    ComboBoxIllumination = NewList("ComboBoxIllumination", {QStringLiteral("Non"), QStringLiteral("Oui")}, 8);
    ComboBoxSystMesure = NewList("ComboBoxSystMesure", {QStringLiteral("MRAD"), QStringLiteral("MOA")}, 8);
    ComboBoValeurClic = NewList("ComboBoValeurClic",
                                {QStringLiteral("0.1"), QStringLiteral("0.01"), QStringLiteral("1/2"),
                                 QStringLiteral("1/4"), QStringLiteral("1/8"), QStringLiteral("1")},
                                8);
    for (QComboBox *combo : {ComboBoxPlanFocal, ComboBoxIllumination, ComboBoxSystMesure, ComboBoValeurClic})
        combo->setCurrentIndex(0);

    auto *left = new QVBoxLayout;
    left->addLayout(Labelled(QStringLiteral("Marque *"), LabeledEditMarque));
    left->addLayout(Labelled(QStringLiteral("Modèle *"), LabeledEditModele));
    left->addLayout(Labelled(QStringLiteral("Variation du zoom"), LabeledEditZoom));
    left->addLayout(Labelled(QStringLiteral("Hauteur de la lunette (entraxe lunette/canon)"), LabeledEditHauteur));
    left->addLayout(Labelled(QStringLiteral("Date d'acquisition"), DateEditAchat));
    left->addStretch();

    auto *group = new QVBoxLayout(GroupBoxOptions);
    group->addLayout(Labelled(QStringLiteral("Réticule"), LabeledEditReticule));
    group->addLayout(Labelled(QStringLiteral("Plan focal (FFP / SFP)"), ComboBoxPlanFocal));
    group->addLayout(Labelled(QStringLiteral("Illumination du réticule"), ComboBoxIllumination));
    group->addLayout(Labelled(QStringLiteral("Système de mesure angulaire"), ComboBoxSystMesure));
    group->addLayout(Labelled(QStringLiteral("Valeur d'un clic"), ComboBoValeurClic));

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(8);
    columns->addWidget(GroupBoxOptions, 1);
    Body()->addLayout(columns);
    Body()->addLayout(Labelled(QStringLiteral("Notes"), MemoNotes), 1);
}

QString TFormAddOptic::AddCaption()
{
    return QStringLiteral("Ajouter une optique de visée ou un point rouge");
}

QString TFormAddOptic::EditCaption()
{
    return QStringLiteral("Modifier une Optique de visée ou un point rouge");
}

QString TFormAddOptic::RequiredMessage()
{
    return QStringLiteral("La marque ET le modèle de l'optique sont obligatoires\r\nEnregistrement de l'optique non "
                          "valide");
}

void TFormAddOptic::SetNewDefaults()
{
    DateEditAchat->SetDate(Clock::Today());
}

void TFormAddOptic::LoadValues(const TOptiqueValues &v)
{
    m_loaded = true;
    m_loadedDate = v.DateAchat;
    LabeledEditMarque->setText(v.Marque);
    LabeledEditModele->setText(v.Modele);
    LabeledEditZoom->setText(v.Zoom);
    LabeledEditHauteur->setText(v.Hauteur > 0 ? FormatGeneral(v.Hauteur) : QString());
    DateEditAchat->SetDate(v.DateAchat);
    LabeledEditReticule->setText(v.Reticule);
    SelectText(ComboBoxPlanFocal, v.PlanFocal);
    ComboBoxIllumination->setCurrentIndex(v.Illumination != 0 ? 1 : 0);
    SelectText(ComboBoxSystMesure, v.TypeReglage);
    SelectText(ComboBoValeurClic, v.ValeurReglage);
    MemoNotes->setPlainText(v.Notes);
    LabeledEditDirPhotos->setText(v.Image);
}

TOptiqueValues TFormAddOptic::ReadValues(const QDate &dateWhenEmpty) const
{
    TOptiqueValues v;
    v.Marque = TrimText(LabeledEditMarque->text());
    v.Modele = TrimText(LabeledEditModele->text());
    v.Zoom = TrimText(LabeledEditZoom->text());
    v.Hauteur = EditToFloat(LabeledEditHauteur, 0);
    v.DateAchat = DateEditAchat->IsEmpty() ? dateWhenEmpty : DateEditAchat->Date();
    v.Reticule = TrimText(LabeledEditReticule->text());
    v.PlanFocal = ComboBoxPlanFocal->currentText();
    v.Illumination = std::max(0, ComboBoxIllumination->currentIndex());
    v.TypeReglage = ComboBoxSystMesure->currentText();
    v.ValeurReglage = ComboBoValeurClic->currentText();
    v.Notes = TrimText(MemoNotes->toPlainText());
    v.Image = LabeledEditDirPhotos->text();
    return v;
}

bool TFormAddOptic::HasRequiredFields(const TOptiqueValues &v)
{
    return !TrimText(v.Marque).isEmpty() && !TrimText(v.Modele).isEmpty();
}

void TFormAddOptic::LoadRecord(const ICatalogueRecord &record)
{
    LoadValues(static_cast<const TOptiqueValues &>(record));
}

std::unique_ptr<ICatalogueRecord> TFormAddOptic::ReadRecord() const
{
    // An emptied date keeps the stored one; a new optic takes today's.
    return std::make_unique<TOptiqueValues>(ReadValues(m_loaded ? m_loadedDate : Clock::Today()));
}

bool TFormAddOptic::RecordHasRequiredFields() const
{
    return HasRequiredFields(ReadValues(QDate()));
}
