/*
 * Checks the translation between request and result structs and the service's JSON, with no
 * network involved. Encoded bodies are parsed again and compared as values, so key order and
 * spacing do not matter. Replies go through ReadReply, which takes the HTTP status and the body
 * and returns a variant: either the wanted result or a PlayFabError. Most of the cases are about
 * which of the two it must be.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/playfab/PlayfabJson.h"

namespace {

using nlohmann::json;

TEST(PlayfabJsonTest, LoginBodyCarriesTitleIdAndTheProfileRequest) {
    LoginWithCustomIDRequest request;
    request.CustomId = "device-1";
    request.CreateAccount = true;
    // The nested parameter blocks are optional, so each must be given a value before a field is
    // written through it.
    request.InfoRequestParameters = GetPlayerCombinedInfoRequestParams{};
    request.InfoRequestParameters->GetPlayerProfile = true;
    request.InfoRequestParameters->ProfileConstraints = PlayerProfileViewConstraints{};
    request.InfoRequestParameters->ProfileConstraints->ShowLocations = true;

    const json body = json::parse(PlayfabJson::EncodeLogin(request, "LB01"));
    EXPECT_EQ(body["TitleId"], "LB01");
    EXPECT_EQ(body["CustomId"], "device-1");
    EXPECT_EQ(body["CreateAccount"], true);
    EXPECT_EQ(body["InfoRequestParameters"]["GetPlayerProfile"], true);
    // The request never set this field, yet it is written out as an explicit false rather than
    // left out.
    EXPECT_EQ(body["InfoRequestParameters"]["GetUserInventory"], false);
    EXPECT_EQ(body["InfoRequestParameters"]["ProfileConstraints"]["ShowLocations"], true);
}

TEST(PlayfabJsonTest, CurrencyChangeBody) {
    const json body = json::parse(PlayfabJson::Encode(SubtractUserVirtualCurrencyRequest{"CN", 200}));
    // Comparing the whole object means that one extra key, such as the login body's TitleId, would
    // fail the test.
    EXPECT_EQ(body, (json{{"VirtualCurrency", "CN"}, {"Amount", 200}}));
}

TEST(PlayfabJsonTest, ReadsTheLoginReplyWithProfileAndLocations) {
    const char* body = R"({"code":200,"status":"OK","data":{"PlayFabId":"A1B2","SessionTicket":"t-1",
        "NewlyCreated":false,"InfoResultPayload":{"PlayerProfile":{"PlayerId":"A1B2","TitleId":"LB01",
        "Locations":[{"CountryCode":"DE","ContinentCode":"EU"},{"City":"Oslo"}]}}}})";
    const auto reply = PlayfabJson::ReadReply<LoginResult>(200, body);
    ASSERT_TRUE(std::holds_alternative<LoginResult>(reply));
    const LoginResult& login = std::get<LoginResult>(reply);
    EXPECT_EQ(login.SessionTicket, "t-1");
    // Both levels are optional in the result, so they are checked before being followed.
    ASSERT_TRUE(login.InfoResultPayload && login.InfoResultPayload->PlayerProfile);
    const auto& locations = login.InfoResultPayload->PlayerProfile->Locations;
    ASSERT_EQ(locations.size(), 2u);
    EXPECT_EQ(locations[0].CountryCode, "DE");
    // The second location has a city but no country code. A missing key leaves its field empty and
    // neither drops the entry nor spoils the reply.
    EXPECT_FALSE(locations[1].CountryCode.has_value());
}

TEST(PlayfabJsonTest, ReadsTheErrorWrapperWhateverTheHttpStatus) {
    const char* body = R"({"code":400,"status":"BadRequest","error":"InvalidParams","errorCode":1000,
        "errorMessage":"Invalid input parameters","errorDetails":{"Amount":["must be positive"]}})";
    // The error body decides, not the transport: even with HTTP status 200 the reply is an error,
    // and HttpCode is 400 both times because it comes from the body's "code".
    for (const long status : {400L, 200L}) {
        const auto reply = PlayfabJson::ReadReply<ModifyUserVirtualCurrencyResult>(status, body);
        ASSERT_TRUE(std::holds_alternative<PlayFabError>(reply)) << status;
        const PlayFabError& error = std::get<PlayFabError>(reply);
        EXPECT_EQ(error.HttpCode, 400);
        EXPECT_EQ(error.Error, "InvalidParams");
        EXPECT_EQ(error.ErrorCode, 1000);
        EXPECT_EQ(error.ErrorMessage, "Invalid input parameters");
        EXPECT_EQ(error.ErrorDetails.at("Amount"), std::vector<std::string>{"must be positive"});
    }
}

TEST(PlayfabJsonTest, AnErrorThatSaysNothingStillSaysItWasRefused) {
    // The first body has no code at all, so its 400 can only come from the HTTP status. In both,
    // empty strings count as nothing said and a message is made up from the status.
    for (const char* body : {R"({"error":""})", R"({"code":400,"error":"","errorCode":1000,"errorMessage":""})"}) {
        const auto reply = PlayfabJson::ReadReply<GetUserInventoryResult>(400, body);
        ASSERT_TRUE(std::holds_alternative<PlayFabError>(reply)) << body;
        EXPECT_EQ(std::get<PlayFabError>(reply).ErrorMessage,
                  "The backend refused the call (HTTP 400) without saying why")
            << body;
    }
}

// Replies that cannot be trusted as a result must end as a parse error, even when part of them is
// readable.
TEST(PlayfabJsonTest, ARecognisedFailureIsNeverASuccess) {
    struct Case {
        const char* what;
        long status;
        const char* body;
    };
    // Numbers must fit exactly and are never cut to size. 4294967296 is 2^32 and would wrap to a
    // balance of 0 in 32 bits, 1.5 would lose its fraction, and 18446744073709551615 is 2^64 - 1,
    // beyond a signed 64-bit value. Converting a double such as 4.7e20 to an int is undefined in
    // C++, so the range has to be checked first.
    const Case cases[] = {
        {"not JSON", 502, "<html>Bad gateway</html>"},
        {"empty", 200, ""},
        {"an array", 200, "[1,2]"},
        {"no envelope", 200, R"({"VirtualCurrency":{"CN":1}})"},
        {"error status with a success body", 500, R"({"code":200,"status":"OK","data":{}})"},
        {"balance not a number", 200, R"({"code":200,"status":"OK","data":{"VirtualCurrency":{"CN":"many"}}})"},
        {"balance beyond 32 bits", 200, R"({"code":200,"status":"OK","data":{"VirtualCurrency":{"CN":4294967296}}})"},
        {"balance with a fraction", 200, R"({"code":200,"status":"OK","data":{"VirtualCurrency":{"CN":1.5}}})"},
        {"balance past 64 signed bits", 200,
         R"({"code":200,"status":"OK","data":{"VirtualCurrency":{"CN":18446744073709551615}}})"},
        {"error's code past every int", 400, R"({"code":4.7e20,"error":"InvalidParams","errorCode":1000})"},
        {"error's code past 64 signed bits", 400, R"({"code":18446744073709551615,"error":"InvalidParams"})"},
        {"error's number past every int", 400, R"({"code":400,"error":"InvalidParams","errorCode":1e41})"},
    };
    for (const Case& c : cases) {
        const auto reply = PlayfabJson::ReadReply<GetUserInventoryResult>(c.status, c.body);
        ASSERT_TRUE(std::holds_alternative<PlayFabError>(reply)) << c.what;
        const PlayFabError& error = std::get<PlayFabError>(reply);
        // Some rows carry a readable errorCode of 1000, but one unusable number makes the whole
        // reply unreadable, so that code must not come through.
        EXPECT_EQ(error.ErrorCode, PlayFabErrorCode::JsonParseError) << c.what;
        EXPECT_FALSE(error.ErrorMessage.empty()) << c.what;
    }
}

// The envelope and data are well formed here; the empty ticket alone turns the reply into an
// error, since later calls would have nothing to send.
TEST(PlayfabJsonTest, LoginWithoutATicketIsUnreadable) {
    const auto reply = PlayfabJson::ReadReply<LoginResult>(
        200, R"({"code":200,"status":"OK","data":{"PlayFabId":"A1","SessionTicket":""}})");
    EXPECT_TRUE(std::holds_alternative<PlayFabError>(reply));
}

}  // namespace
