#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class Button;
class Label;
class TableView;
class TableViewCell;
} // namespace platform

class CustomButton;

// A modal chooser: a small white box with a title, optional cancel and sure buttons and a
// list of rows with radio buttons, in a window of its own above the status bar over a
// dimmed screen. The caller supplies the rows through two closures and hears the choice
// through closures.
//
// Ownership: until show() the caller owns the alert (and deletes one it never shows).
// From show() on the alert belongs to its window and deletes itself, with the window, once
// its exit animation has ended; callers that look at it later hold a QPointer.
class BQTableAlert : public platform::View, public platform::TableViewDataSource, public platform::TableViewDelegate {
    Q_OBJECT
public:
    using NumberOfRowsBlock = std::function<int(int section)>;
    using CellsBlock = std::function<platform::TableViewCell *(BQTableAlert *alert, const platform::IndexPath &path)>;
    using SelectionBlock = std::function<void(const platform::IndexPath &path)>;
    using CompletionBlock = std::function<void()>;
    using SureBlock = std::function<void(const std::optional<platform::IndexPath> &current)>;

    // Raises BQTableAlertException when either closure is missing; the only way to make one.
    static BQTableAlert *tableAlertWithTitle(const QString &title, const QString &cancelButtonTitle,
                                             NumberOfRowsBlock numberOfRows, CellsBlock cells);
    ~BQTableAlert() override;

    void configureSelectionBlock(SelectionBlock selection, CompletionBlock completion);

    bool cellSelected() const { return m_cellSelected; }
    platform::TableView *table() const { return m_table; }
    // The alert's height in points (180 unless set); the box is 16 points less. Hides
    // QWidget::height(), which this class never needs: use bounds() for the view's size.
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    CompletionBlock completionBlock() const { return m_completion; }
    SelectionBlock selectionBlock() const { return m_selection; }
    QString sureTitle() const { return m_sureTitle; }
    void setSureTitle(const QString &title) { m_sureTitle = title; }
    std::optional<platform::IndexPath> currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(const std::optional<platform::IndexPath> &path) { m_currentIndex = path; }
    SureBlock sureBtnBlock() const { return m_sureBlock; }
    void setSureBtnBlock(SureBlock block) { m_sureBlock = std::move(block); }
    platform::View *alertBg() const { return m_alertBg; }
    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Button *cancelButton() const { return m_cancelButton; }
    platform::Button *sureButton() const { return m_sureButton; }
    platform::Window *appWindow() const { return m_appWindow; }
    QString title() const { return m_title; }
    QString cancelButtonTitle() const { return m_cancelTitle; }
    NumberOfRowsBlock numberOfRows() const { return m_numberOfRows; }
    CellsBlock cells() const { return m_cells; }

    // Hides QWidget::show(): builds the box and its window and brings them in.
    void show();
    // Closes the alert (the cancel button's action, and the push-tap reaction).
    void dismissTableAlert();
    void sureBtnClick();
    bool ifHaveBtn() const;
    bool canBecomeFirstResponder() const { return true; }

    // The standard radio row, for use inside the cells closure with the alert it receives.
    platform::TableViewCell *returnCellWith(BQTableAlert *alert, const platform::IndexPath &path,
                                            const QString &text);
    void imageBtnOfCell(CustomButton *radio);

    // The list.
    int numberOfSections(platform::TableView &table) override;
    int numberOfRows(platform::TableView &table, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView &table, const platform::IndexPath &path) override;
    void didSelectRow(platform::TableView &table, const platform::IndexPath &path) override;

    static const QString kCellIdentifier;
    static constexpr int kLabelTag = 10;
    static constexpr int kRadioTag = 20;

private:
    BQTableAlert(const QString &title, const QString &cancelButtonTitle, NumberOfRowsBlock numberOfRows,
                 CellsBlock cells);

    void createBackgroundView();
    void creatBtn();
    platform::Button *makeButton(const QString &title, double x);
    void animateIn();
    void animateOut();
    void finishExit();

    bool m_cellSelected = false;
    platform::TableView *m_table = nullptr;
    double m_height = 180;
    CompletionBlock m_completion;
    SelectionBlock m_selection;
    QString m_sureTitle;
    std::optional<platform::IndexPath> m_currentIndex;
    SureBlock m_sureBlock;
    platform::View *m_alertBg = nullptr;
    platform::Label *m_titleLabel = nullptr;
    platform::Button *m_cancelButton = nullptr;
    platform::Button *m_sureButton = nullptr;
    QPointer<platform::Window> m_appWindow;
    QString m_title;
    QString m_cancelTitle;
    NumberOfRowsBlock m_numberOfRows;
    CellsBlock m_cells;
    bool m_shown = false;
    bool m_dismissing = false;
};
