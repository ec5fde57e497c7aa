// Grid cells as the state files write and read them: numbers in the program's form with either
// separator read back, menu choices by name, anything else no value.
#include "correction/model/GridRows.h"

#include <gtest/gtest.h>

TEST(GridCells, TextsAndParsesByColumnKind)
{
    struct Case
    {
        GridColumn column;
        const char* text;
        GridCell cell;
        const char* written; // nullptr: as read
    };
    const Case cases[] = {
        {GridColumn::Number, "1000.5", 1000.5, nullptr},
        {GridColumn::Number, "1000,5", 1000.5, "1000.5"},
        {GridColumn::Number, "-3", -3.0, nullptr},
        {GridColumn::Number, "0100", 100.0, "100"},
        {GridColumn::Number, "", std::nullopt, nullptr},
        {GridColumn::Number, "1/3", std::nullopt, ""},
        {GridColumn::Number, "1e999", std::nullopt, ""},
        {GridColumn::Bandwidth, "1/3", 2.0, nullptr},
        {GridColumn::Bandwidth, "1/12", std::nullopt, ""},
        {GridColumn::Smoothing, "OFF", 0.0, nullptr},
        {GridColumn::Smoothing, "1/48", 7.0, nullptr},
        {GridColumn::Smoothing, "Oct 1/2", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridCells::Parse(c.column, c.text), c.cell) << c.text;
        EXPECT_EQ(GridCells::Text(c.column, c.cell, false), c.written ? c.written : c.text) << c.text;
    }
    EXPECT_EQ(GridCells::Text(GridColumn::Number, 1000.5, true), "1000,5");
    EXPECT_EQ(GridCells::Text(GridColumn::Bandwidth, 9.0, false), "");
}
