// GoogleTest and the temporary folders nearly every test makes, on top of the core set.
#pragma once
#include "core.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
