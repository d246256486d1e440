/*
 * Checks that empty text stays text: a default string_view has a null data pointer, which SQLite's
 * own text binding turns into NULL, making typeof answer "null".
 */
#include <gtest/gtest.h>

#include <string_view>

#include "platform/storage/SqliteDatabase.h"
#include "platform/storage/SqliteStatement.h"

namespace {

TEST(SqliteStatement, AnEmptyStringViewBindsEmptyTextNotNull) {
    auto database = SqliteDatabase::OpenInMemory();
    ASSERT_TRUE(database.ok());
    auto select = (*database)->Prepare("SELECT typeof(?1)");
    ASSERT_TRUE(select.ok());
    ASSERT_TRUE(select->Bind(1, std::string_view{}).Step().value());
    EXPECT_EQ(select->Text(0), "text");
}

}  // namespace
