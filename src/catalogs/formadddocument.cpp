/*
 * Builds the document edit dialog. The label, number and notes use the base links. The holder list
 * and both dates sit outside the links and are handled by this class's LoadRecord and ReadRecord,
 * so an empty date stays invalid instead of turning into today. The constructor fills the holder
 * list from T_ARMES, after a first "Tireur" item with key 0.
 */
#include "catalogs/formadddocument.h"

#include "data/datamodule.h"
#include "widgets/dateedit.h"

#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormAddDocument::TFormAddDocument(QWidget *parent)
    : TFormAddCatalogueOf<TDocumentValues>({"FormAddDocument", QSize(560, 500), false, true}, parent)
{
    using V = TDocumentValues;
    ComboBoxArme = NewList("ComboBoxArme", {}, 20);
    ComboBoxArme->addItem(QStringLiteral("Tireur (document personnel)"), 0);
    {
        // The query is closed on both paths; on failure it closes first and then rethrows, so the
        // dialog is not built.
        TSqlQuery &q = DataModule1->SQLQuery1;
        q.SetSQL(QStringLiteral("SELECT F_idx, F_marque || ' - ' || F_modele FROM T_ARMES ORDER BY F_rang, F_marque, "
                                "F_modele"));
        try {
            q.Open();
            for (; !q.Eof(); q.Next())
                ComboBoxArme->addItem(q.AsText(1), int(q.AsInt(0)));
            q.Close();
        } catch (...) {
            q.Close();
            throw;
        }
    }
    LabeledEditLibelle = TextEdit("LabeledEditLibelle", 100, FirstLetter, &V::Libelle);
    // The completer is case-insensitive and matches anywhere in the text, so typing "cert"
    // proposes "Certificat médical".
    auto *completer = new QCompleter(UsualLabels(), LabeledEditLibelle);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    LabeledEditLibelle->setCompleter(completer);
    LabeledEditNumero = TextEdit("LabeledEditNumero", 50, 0, &V::Numero);
    // The dates are read by LoadRecord and ReadRecord: an empty one is no date.
    DateEditDebut = NewDate("DateEditDebut");
    DateEditExpiration = NewDate("DateEditExpiration");
    ButtonCinqAns = new QPushButton(QStringLiteral("+ &5 ans"), this);
    ButtonCinqAns->setObjectName(QStringLiteral("ButtonCinqAns"));
    // This button is created after the base constructor's auto-default loop, so it turns
    // auto-default off itself.
    ButtonCinqAns->setAutoDefault(false);
    ButtonCinqAns->setToolTip(QStringLiteral("Expiration cinq ans après la date de début (une autorisation)"));
    connect(ButtonCinqAns, &QPushButton::clicked, this, [this] {
        // As in ReadRecord, EditExit runs before Date() is read. The expiry is the start plus five
        // years minus one day, the day before the fifth anniversary.
        DateEditDebut->EditExit();
        if (DateEditDebut->Date().isValid())
            DateEditExpiration->SetDate(DateEditDebut->Date().addYears(5).addDays(-1));
    });
    MemoNotes = NotesMemo(&V::Notes);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->addLayout(Labelled(QStringLiteral("&Concerne"), ComboBoxArme), 0, 0, 1, 2);
    grid->addLayout(Labelled(QStringLiteral("&Document *"), LabeledEditLibelle), 1, 0);
    grid->addLayout(Labelled(QStringLiteral("N&uméro"), LabeledEditNumero), 1, 1);
    grid->addLayout(Labelled(QStringLiteral("Date de &début"), DateEditDebut), 2, 0);
    grid->addLayout(Labelled(QStringLiteral("Date d'e&xpiration"), DateEditExpiration, ButtonCinqAns), 2, 1);
    Body()->addLayout(grid);
    Body()->addLayout(Labelled(QStringLiteral("No&tes"), MemoNotes), 1);

    // The label is the only required field; both dates and the holder may stay at their defaults.
    SetRequired({LabeledEditLibelle}, Texts().Required);
}

const TDialogTexts &TFormAddDocument::Texts()
{
    static const TDialogTexts texts = {
        QStringLiteral("Ajouter un document"), QStringLiteral("Modifier un document"),
        QStringLiteral("Le nom du document est obligatoire\r\nEnregistrement du document non valide")};
    return texts;
}

QStringList TFormAddDocument::UsualLabels()
{
    return {QStringLiteral("Licence"),
            QStringLiteral("Certificat médical"),
            QStringLiteral("Carte européenne d'arme à feu"),
            QStringLiteral("Assurance"),
            QStringLiteral("Autorisation de détention"),
            QStringLiteral("Récépissé de déclaration"),
            QStringLiteral("Récépissé d'enregistrement"),
            QStringLiteral("Avis favorable de la fédération"),
            QStringLiteral("Carnet de tir")};
}

void TFormAddDocument::LoadRecord(const ICatalogueRecord &record)
{
    const auto &v = static_cast<const TDocumentValues &>(record);
    LoadValues(v);
    // A key that is in the list selects its item. Otherwise an item is added with Holder's text,
    // which is "Arme supprimée" when the weapon's name is empty.
    int at = ComboBoxArme->findData(int(v.IdArme));
    if (at < 0) {
        // A weapon gone meanwhile keeps its key.
        ComboBoxArme->addItem(v.Holder(), int(v.IdArme));
        at = ComboBoxArme->count() - 1;
    }
    ComboBoxArme->setCurrentIndex(at);
    // The dates are set here because they are not linked. An invalid stored date leaves the edit
    // empty.
    DateEditDebut->SetDate(v.DateDebut);
    DateEditExpiration->SetDate(v.DateExpiration);
}

std::unique_ptr<ICatalogueRecord> TFormAddDocument::ReadRecord() const
{
    auto v = std::make_unique<TDocumentValues>(ReadValues());
    // The holder key comes from the item data, 0 for the shooter. Arme is filled only for a
    // weapon, matching Holder and ExportName.
    v->IdArme = ComboBoxArme->currentData().toInt();
    v->Arme = v->IdArme > 0 ? ComboBoxArme->currentText() : QString();
    DateEditDebut->EditExit();
    DateEditExpiration->EditExit();
    v->DateDebut = DateEditDebut->Date();
    v->DateExpiration = DateEditExpiration->Date();
    return v;
}
