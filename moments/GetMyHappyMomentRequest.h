#pragma once

// One page of the logged-in user's own moments; asked and read like the class feed's pages.

#include "moments/GetHappyMomentRequest.h"

class GetMyHappyMomentRequest : public GetHappyMomentRequest {
    TOLVANE_REQUEST(GetMyHappyMomentRequest)

protected:
    QString path() const override;
};
