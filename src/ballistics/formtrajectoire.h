#pragma once

#include <QDialog>

#include <vector>

class QAction;
class QChart;
class QChartView;
class QLineSeries;
class QPushButton;
class QToolButton;
class QValueAxis;

// One computed row of the ballistic table as the curve draws it, in cm against the line of sight:
// the bullet's height above it and its drift to the right of it.
struct TPointTrajectoire {
    double Distance = 0.0;
    double Hauteur = 0.0;
    double Derive = 0.0;
};

// The trajectory as two curves against distance, with the zero distance marked; saved as PNG.
class TFormTrajectoire : public QDialog
{
    Q_OBJECT
public:
    TFormTrajectoire(const std::vector<TPointTrajectoire> &points, double zero, const QString &rapports,
                     QWidget *parent = nullptr);

    void ActionExportTrajectoirePNGExecute();

    QChartView *ChartTrajectoire = nullptr;
    QLineSeries *SerieHauteur = nullptr;
    QLineSeries *SerieDerive = nullptr;
    QLineSeries *SerieZero = nullptr;
    QValueAxis *AxeDistance = nullptr;
    QValueAxis *AxeCm = nullptr;
    QToolButton *SpeedBExportPNG = nullptr;
    QPushButton *ButtonClose = nullptr;
    QAction *ActionExportTrajectoirePNG = nullptr;

private:
    QString m_rapports;
};
