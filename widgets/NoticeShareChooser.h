#pragma once

// The panel with which a teacher chooses classes to share a notice to: a select-all and a
// confirm button over a grid of the teacher's classes, four to a row, each marked or not.
// The marks are the chooser's own: the class entries it shows are a copy of the login's
// class list, which it never changes. Confirming hands the chosen class ids on and clears
// every mark.
//
//   auto *chooser = new NoticeShareChooser(QRectF(0, h, w, 300), SettingData::sharedSettingData().classesArray);
//   chooser->onConfirm = [this](const QString &classString) { share(classString); };

#include "platform/ui/Button.h"
#include "platform/ui/GridView.h"
#include "platform/ui/View.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>

class NoticeShareChooser : public platform::View, private platform::GridViewDelegate {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 300;
    static constexpr int kColumns = 4;
    static constexpr qreal kColumnWidth = 80;
    static constexpr qreal kRowHeight = 90;
    static const QString kNoClassText; // "请您选择班级"

    NoticeShareChooser(const QRectF &frame, const QVariantList &classes, QWidget *parent = nullptr);
    ~NoticeShareChooser() override;

    // The chosen classes' ids joined by "," (after a confirm with something chosen).
    std::function<void(const QString &classString)> onConfirm;
    // A confirm with nothing chosen; when not set, "请您选择班级" shows and the panel stays.
    std::function<void()> onNothingChosen;

    const QVariantList &childArray() const { return m_childArray; }
    bool isChosen(int index) const { return m_marks.value(index, false); }
    platform::GridView *gridView() const { return m_grid; }
    platform::Button *selectAllButton() const { return m_selectAll; }
    platform::Button *confirmButton() const { return m_confirm; }

    void toggle(int index);
    void selectAllButtonAction();
    // Collects the chosen ids in list order; nothing chosen shows "请您选择班级".
    void confirmButtonAction();

private:
    int numberOfColumns(platform::GridView &grid) override;
    int numberOfCells(platform::GridView &grid) override;
    qreal widthForColumn(platform::GridView &grid, int column) override;
    qreal heightForRow(platform::GridView &grid, int row) override;
    platform::CollectionViewCell *cellFor(platform::GridView &grid, int row, int column) override;
    void didSelect(platform::GridView &grid, int row, int column) override;
    void reload();

    QVariantList m_childArray;
    QList<bool> m_marks;
    QPointer<platform::GridView> m_grid;
    QPointer<platform::Button> m_selectAll;
    QPointer<platform::Button> m_confirm;
};
