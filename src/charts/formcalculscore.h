#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QHBoxLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Turns up to ten impact values, or a total of points and a number of shots, into a score on a
// base of 100. Modal; after OK the caller reads Result().
class TFormCalculScore : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCalculScore(QWidget *parent = nullptr);

    void FormCreate();
    void FormShow();
    void EditPointsExit(QLineEdit *edit);
    void EditNbTirsExit();
    void ButtonCalculDetailClick();
    void ButtonCalculSimpleClick();
    void ButtonEffacerClick();
    void ButtonCalculatriceClick();

    // The score text of the active tab ("0.00"), empty when that tab computed nothing.
    QString Result() const;
    // Opens the calculator unless one is already open; the owner of the CalculatorOpen flag
    // provides it. Without one the button is disabled.
    // The opener shows the calculator beside the dialog it is given (usable while that one is modal).
    void SetCalculatorOpener(std::function<void(QWidget *)> opener);

    QLabel *PanelTitle = nullptr;
    QTabWidget *PageControlScore = nullptr;
    QWidget *TabDetail = nullptr;
    QWidget *TabSimplifie = nullptr;
    std::array<QLineEdit *, 10> EditImpact{}; // EditImpact1 .. EditImpact10
    QPushButton *ButtonCalculDetail = nullptr;
    QLineEdit *EditResultatDetail = nullptr;
    QLabel *LabelInfo = nullptr;
    QPushButton *ButtonEffacer = nullptr;
    QLineEdit *EditPoints = nullptr;
    QLineEdit *EditNbTirs = nullptr;
    QPushButton *ButtonCalculSimple = nullptr;
    QLineEdit *EditResultatSimplifie = nullptr;
    QLabel *Label14 = nullptr;
    QPushButton *ButtonInsert = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QPushButton *ButtonCalculatrice = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *BuildDetailTab(const QIcon &yes);
    QWidget *BuildSimpleTab(const QIcon &yes);
    QHBoxLayout *BuildButtons();
    bool IsDecimalEdit(const QObject *o) const;

    std::function<void(QWidget *)> m_calculatorOpener;
};

// The score calculator as the session editor uses it: shows it modally and returns the text to
// copy into the score field, or an empty text when nothing is to change (Cancel, or an empty
// result on the active tab).
QString RunScoreCalculator(QWidget *parent, std::function<void(QWidget *)> calculatorOpener);
