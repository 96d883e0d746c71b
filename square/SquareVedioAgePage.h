#pragma once

// The four age-group pages of the column screen, one type per age group in the column
// order. Each keeps the appearance hooks empty, so paging back to a page already made shows
// its list without a fetch; a page fetches when its view loads and on each pull.

#include "square/SquareVedioRootViewController.h"

template <int AgeGroup>
class SquareVedioAgePage : public SquareVedioRootViewController {
public:
    using SquareVedioRootViewController::SquareVedioRootViewController;
    void msContentViewViewAtIndexDidAddToSuperView(ZovMSContentView &, int) override {}
    void msContentViewViewAtIndexWillAppear(ZovMSContentView &, int) override {}
    void msContentViewViewAtIndexWillDisappear(ZovMSContentView &, int) override {}
};

using SquareVedioOneViewController = SquareVedioAgePage<0>;
using SquareVedioTwoViewController = SquareVedioAgePage<1>;
using SquareVedioThreeViewController = SquareVedioAgePage<2>;
using SquareVedioFourViewController = SquareVedioAgePage<3>;
