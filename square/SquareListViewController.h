#pragma once

// The species filter: the subcategories of one learning-video category as a grouped list
// under "全部", exactly one row chosen, and "完成" to open the classroom video list of the
// chosen species. The opener sets nextStringData (the parent species id, e.g. "T11,T012;")
// and the title before the push; the species are asked for 0.8 s after the view loads.

#include "core/UniversalViewController.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "square/SquareSpeciesCut.h"

#include <QPointer>

#include <optional>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

namespace platform {
class Control;
}

class SquareListViewController : public UniversalViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kSpeciesRequestDelayMs = 800;
    static constexpr qreal kRowHeight = 40;
    static const QString kAllRowTitle; // "全部"
    static const QString kDoneTitle;   // "完成"

    explicit SquareListViewController(QObject *parent = nullptr);

    QString nextStringData() const { return m_nextStringData; }
    void setNextStringData(const QString &species) { m_nextStringData = species; }

    const QList<SquareSpeciesGroup> &listDetailArray() const { return m_listDetailArray; }
    // The chosen row; none stands for "全部".
    std::optional<platform::IndexPath> selectNum() const { return m_selectNum; }
    // The species code "完成" passes on.
    QString nextString() const { return m_nextString; }
    platform::TableView *settingsTableView() const { return m_settingsTableView; }
    // Null until the first row is built.
    platform::Button *button() const { return m_button; }

    void getDataToSeivce();
    // The reply's text as it came (empty when the reply had none).
    void getTypeRequstFinished(const QString &reply);
    void selectRow(const platform::IndexPath &path);
    void checkmarkButtonAction(platform::Control *sender);
    void nextPressed();

    int numberOfSections(platform::TableView &table) override;
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    std::optional<qreal> heightForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void requestFailed();
    void showDoneButton();
    platform::IndexPath chosenPath() const;
    // The usable height of the screen, which the list and the button are placed against.
    static qreal usableHeight();

    QString m_nextStringData;
    QString m_nextString;
    QList<SquareSpeciesGroup> m_listDetailArray;
    std::optional<platform::IndexPath> m_selectNum;
    QPointer<platform::TableView> m_settingsTableView;
    QPointer<platform::Button> m_button;
};
