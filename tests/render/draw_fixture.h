// Set-up for drawing tests: a fresh world, distinct display-list names and an empty GL recording.
#pragma once

#include <gtest/gtest.h>

// Display-list names far apart, so each call in a recording says which model it is.
enum {
    FLOOR = 100, SKY = 110, UI = 120, DIGITS = 200, ICONS = 300, OVERLAYS = 400, WALL = 500,
    BLOCKS = 510, BOMB = 520, FLAME = 530, P1 = 540, P2 = 550, ENEMY = 560, POWERUPS = 600, EXIT = 700,
    HEADINGS = 800, BATTLE_UI = 130, P3 = 570, P4 = 580, WORDS = 1000,
};

class DrawTest : public testing::Test {
protected:
    void SetUp() override;
};

// Expects two eye-space points to agree within a float's precision.
#define EXPECT_NEAR_VEC(a, b)                 \
    do {                                      \
        Vec3 a_ = (a), b_ = (b);              \
        EXPECT_NEAR(a_.x, b_.x, 1e-4);        \
        EXPECT_NEAR(a_.y, b_.y, 1e-4);        \
        EXPECT_NEAR(a_.z, b_.z, 1e-4);        \
    } while (0)
