#pragma once

#include "data/ballisticrecords.h"
#include "solver/saisiebalistique.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class TDateEdit;
class TStringGrid;

// What the ballistics window hands to the truing: its inputs, already checked, and where they
// come from in the logbook.
struct TContexteAjustement {
    TEntreesBalistique Entrees;
    TSaisieBalistique Saisie; // the window's texts: an observation's conditions replace some of them
    qint32 IdArme = 0;        // 0: not from the logbook, the observations cannot be kept
    qint32 IdMunition = 0;
    QString Arme;
    QString Munition;
};

// « Ajuster la vitesse » : the observed shots of a weapon with an ammunition (kept in the logbook
// when it can), the velocity that fits the retained ones, and that velocity put in the window's
// velocity field once the user agrees.
class TFormAjusterVitesse : public QDialog
{
    Q_OBJECT
public:
    // `vitesse` is the window's velocity field, written by « Appliquer ».
    TFormAjusterVitesse(const TContexteAjustement &contexte, QLineEdit *vitesse, QWidget *parent = nullptr);

    void GridRelevesClick();
    void ButtonAjouterClick();
    void ButtonModifierClick();
    void ButtonSupprimerClick();
    void ButtonNouveauClick();
    void ButtonRetenirClick();
    void ButtonCalculerClick();
    void ButtonAppliquerClick();

    // The adjusted velocity of the last fit, while the list has not changed since.
    std::optional<double> VitesseAjustee() const { return m_vitesse; }
    bool Conserve() const { return m_conserve; } // the observations are kept in the logbook

    QLabel *LabelExplication = nullptr;
    QLabel *LabelConservation = nullptr;
    TStringGrid *GridReleves = nullptr;
    QLabel *LabelEditeur = nullptr;
    TDateEdit *EditDate = nullptr;
    QLineEdit *EditDistance = nullptr;
    QLabel *LabelCorrection = nullptr;
    QLineEdit *EditCorrection = nullptr;
    QLineEdit *EditTemperature = nullptr;
    QLineEdit *EditPression = nullptr;
    QLineEdit *EditHumidite = nullptr;
    QLineEdit *EditTemperaturePoudre = nullptr;
    QLineEdit *EditAngle = nullptr;
    QLineEdit *EditNotes = nullptr;
    QPushButton *ButtonAjouter = nullptr;
    QPushButton *ButtonModifier = nullptr;
    QPushButton *ButtonSupprimer = nullptr;
    QPushButton *ButtonNouveau = nullptr;
    QPushButton *ButtonRetenir = nullptr;
    QLabel *LabelResultat = nullptr;
    QPushButton *ButtonCalculer = nullptr;
    QPushButton *ButtonAppliquer = nullptr;
    QPushButton *ButtonFermer = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct TLigne {
        TReleveEnregistre Releve;
        bool Retenu = true;
        std::optional<double> Residu; // in the window's unit, after a fit
    };
    // An editor field as loaded from an observation: untouched, it gives back the stored value.
    struct TChargement {
        QString Texte;
        std::optional<double> Valeur;
    };

    QString Unite() const { return m_contexte.Entrees.Optique.Unite; }
    QString TexteExplication() const;
    void Remplir(int selection); // the grid from m_lignes; `selection` is an index in m_lignes or -1
    int Selection() const;       // index in m_lignes of the grid's current row, or -1
    void Charger(int index);     // the editor from an observation, -1 for a new one
    // The editor read into an observation (the unit and the date from `base`), or nothing once the
    // user was told why.
    std::optional<TReleveEnregistre> Lire(const TReleveEnregistre &base);
    // An observation's conditions: the window's, with the observation's own where it has them; or
    // the refusal of the shared reading.
    std::optional<TParamsTir> Conditions(const TReleveEnregistre &r, TRefusSaisie *refus) const;
    void Invalider(); // the list changed: the last fit no longer holds
    QLineEdit *Edit(const char *name, int maxLength);
    QLineEdit *ChampDe(TChampBalistique champ) const;

    TContexteAjustement m_contexte;
    QLineEdit *m_cible;
    bool m_conserve = false;
    std::vector<TLigne> m_lignes;
    std::vector<std::pair<QLineEdit *, TChargement>> m_charges;
    int m_edite = -1; // the observation in the editor (index in m_lignes), -1 for a new one
    std::optional<double> m_vitesse;
};
