#pragma once

#include "data/chartsessions.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPointF>
#include <QStringList>

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGraphicsSimpleTextItem;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class QCategoryAxis;
class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class TChartMark;

// How each point of the score chart is labelled, in the order of ComboBoxEtiquette.
enum class TMarkStyle { LabelValue = 0, Label, Value, None };

// The text of a point's mark: its label ("dd/mm/yy "), a blank and its value with up to nine
// significant digits and the locale's decimal separator, or one of the two, or nothing.
QString ChartMarkText(TMarkStyle style, const QString &label, double value);
// The same with the value already written.
QString ChartMarkText(TMarkStyle style, const QString &label, const QString &value);
// A session date as its point label: "dd/mm/yy " (the trailing blank is part of it).
QString ChartDateLabel(const QDate &date);

// The score chart of one weapon over a period, or its group chart (the best group of each session
// in MOA, for an ammunition); narrowed to an event and a range. It only reads the logbook.
class TFormGraphiques : public QDialog
{
    Q_OBJECT
public:
    explicit TFormGraphiques(QWidget *parent = nullptr, TChartKind kind = TChartKind::Scores);
    ~TFormGraphiques() override;

    TChartKind Kind() const { return m_kind; }

    // Set by the main window before the window is shown.
    void SetIdArme(qint32 idArme) { m_idArme = idArme; }
    qint32 IdArme() const { return m_idArme; }
    // Caption of the main window's session title (the weapon's list text).
    void SetTitreSession(const QString &caption) { m_titreSession = caption; }
    // Index of the main window's period list.
    void SetPeriodeAffichee(int index) { m_periodeAffichee = index; }
    // Folder proposed for the saved pictures (setting Photos_Graphiques).
    void SetPhotosGraphiques(const QString &folder) { m_photosGraphiques = folder; }
    // The event and range chosen when the window opens (nothing: "Toutes"), when the lists hold them.
    void SetFiltres(std::optional<qint32> idEpreuve, std::optional<qint32> idStand)
    {
        m_startEpreuve = idEpreuve;
        m_startStand = idStand;
    }

    void FormCreate();
    void FormShow();
    void ComboBoxPeriodeChange();
    void ComboBoxEtiquetteChange();
    void CheckBoxProportionnelClick();
    // Show or hide the mean and trend lines and their legend.
    void CheckBoxMoyenneClick();
    void CheckBoxTendanceClick();
    // A filter list changed: the points, the lines and the statistics follow.
    void ComboBoxFiltreChange();
    // The moving average's line and its number of sessions.
    void CheckBoxMoyenneGlissanteClick();
    void SpinBoxGlissanteChange();
    // The group chart of the same weapon, period, event and range (score chart only).
    void ActionShowGraphGroupesExecute();
    void ActionExportChartPNGExecute();
    // Redraws from the logbook: title, points and marks.
    void Refresh();

    TMarkStyle MarkStyle() const { return m_markStyle; }
    // The two title lines as plain text.
    QStringList TitleLines() const { return m_titleLines; }
    // The texts of the marks shown, in point order (none with "Aucune").
    QStringList MarkTexts() const;
    // Where each mark's box is drawn, in chart coordinates, in point order.
    QList<QRectF> MarkRects() const;
    // Where each point is drawn, in chart coordinates.
    QList<QPointF> PointPositions() const { return m_anchors; }
    // The hover text of the point nearest to a chart position ("09/03/2024 : 91,5"), empty when
    // no point is within a few pixels.
    QString PointToolTip(const QPointF &chartPos) const;
    // The legend texts of the mean and trend lines (empty when there is no such line).
    QString MeanLegend() const { return m_meanLegend; }
    QString TrendLegend() const { return m_trendLegend; }
    QString MovingLegend() const { return m_movingLegend; }
    // The legend text of the best point's marker ("Meilleur : 95,5 le 31/05/2024").
    QString BestLegend() const { return m_bestLegend; }
    // The line below the chart: count, best, mean and standard deviation of the points shown.
    QString StatisticsLine() const;
    // What the chart says instead of points (empty when there are points).
    QString EmptyMessage() const { return m_emptyMessage; }
    // The dates of the date axis' ticks and their texts, left to right.
    QList<QDate> TickDates() const { return m_tickDates; }
    QStringList TickLabels() const;
    // The ids of the filters chosen (nothing: "Toutes").
    std::optional<qint32> IdEpreuve() const;
    std::optional<qint32> IdStand() const;
    std::optional<qint32> IdMunition() const;

    QToolButton *SpeedBExportPNG = nullptr;
    QLabel *LabelAffiche = nullptr;
    QComboBox *ComboBoxPeriode = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *ComboBoxEtiquette = nullptr;
    QCheckBox *CheckBoxProportionnel = nullptr;
    QCheckBox *CheckBoxMoyenne = nullptr;
    QCheckBox *CheckBoxTendance = nullptr;
    QLabel *LabelMunition = nullptr; // the group chart only
    QComboBox *ComboBoxMunition = nullptr;
    QLabel *LabelEpreuve = nullptr;
    QComboBox *ComboBoxEpreuve = nullptr;
    QLabel *LabelStand = nullptr;
    QComboBox *ComboBoxStand = nullptr;
    QCheckBox *CheckBoxMoyenneGlissante = nullptr;
    QSpinBox *SpinBoxGlissante = nullptr;
    QPushButton *ButtonGroupes = nullptr; // the score chart only
    QPushButton *ButtonClose = nullptr;
    // The chart and the lines below it: what the PNG export saves.
    QWidget *PanelGraphique = nullptr;
    QChartView *Chart1 = nullptr;
    QLabel *LabelStatistiques = nullptr;
    QLabel *LabelMethode = nullptr; // the group chart: which group a point is, and why
    QChart *Chart = nullptr;
    QLineSeries *Chart1LineSeries = nullptr;
    QLineSeries *MeanSeries = nullptr;
    QLineSeries *TrendSeries = nullptr;
    QLineSeries *MovingSeries = nullptr;
    QScatterSeries *BestSeries = nullptr;
    QCategoryAxis *AxisDates = nullptr; // milliseconds since the epoch, ticks on round months or years
    QValueAxis *AxisScores = nullptr;
    QMenu *PopupMenuGraph = nullptr;
    QAction *ActionExportChartPNG = nullptr;
    QAction *ActionShowGraphGroupes = nullptr; // the score chart only

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TRanges {
        double X0, X1; // milliseconds since the epoch, as the date axis counts
        double Y0, Y1;
        double DateX0 = 0, DateX1 = 0; // the sessions' span, which the round dates widen
    };
    void ComputeRanges();
    void ApplyRanges();
    // Score ticks on round values for the axis' current range and height.
    void ApplyScoreTicks();
    // Round month or year ticks on the date axis, between its two ends.
    void ApplyDateTicks(double x0, double x1, int maxTicks);
    // The mean, trend and moving average series, the best point and the legend, as the check
    // boxes say.
    void ApplyGuides();
    // The filter lists from the logbook, keeping the entries chosen when they are still there.
    void FillFilters();
    QString ValueText(double value) const;
    QString UnitSuffix() const;
    // Places the marks and the shadow on the current plot area.
    void UpdateOverlay();
    void ClearMarks();

    TChartKind m_kind = TChartKind::Scores;
    qint32 m_idArme = 0;
    std::optional<qint32> m_startEpreuve;
    std::optional<qint32> m_startStand;
    QString m_titreSession;
    int m_periodeAffichee = 4;
    QString m_photosGraphiques;
    TMarkStyle m_markStyle = TMarkStyle::LabelValue;
    bool m_proportional = false;
    QStringList m_titleLines;
    QList<QPointF> m_points; // x the session's midnight in milliseconds since the epoch, y the score
    QStringList m_labels;
    QList<QDate> m_dates;
    QList<int> m_markOrder;   // indices of m_points: who claims room for a mark first
    QList<QPointF> m_anchors; // each point's position on the chart
    QString m_meanLegend;
    QString m_trendLegend;
    QString m_movingLegend;
    QString m_bestLegend;
    QString m_emptyMessage;
    QList<QDate> m_tickDates;
    TRanges m_ranges{};
    QGraphicsSimpleTextItem *m_emptyItem = nullptr;
    QLineSeries *m_shadow = nullptr;
    QList<TChartMark *> m_marks; // one per point when marks are on; the ones with no room are hidden
    bool m_placing = false;
};
