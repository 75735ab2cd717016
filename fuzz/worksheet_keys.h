// The worksheet driven by keys and checked at every key wait, in four parts:
// what is showing, the checks, the key driver and the scratch directory.
#pragma once

#include "checks.h"
#include "key_driver.h"
#include "scratch_dir.h"
#include "showing.h"
