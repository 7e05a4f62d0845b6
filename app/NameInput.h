#pragma once

#include "core/StorableName.h"

class QLineEdit;
class Reports;

// Limits edit to names of at most kMaxNameBytes GBK bytes: typing stops silently at the cap, a
// paste that would pass it is refused and reported to reports (which must outlive edit). Never
// throws.
void LimitToStorableNames(QLineEdit& edit, Reports& reports);
