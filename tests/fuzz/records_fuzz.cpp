// Platform answers read as the records the game expects, and request records made from any text.
#include "sdk/records/envelope_records.h"
#include "sdk/records/game_item_records.h"
#include "sdk/records/nft_records.h"
#include "sdk/records/record_reader.h"
#include "sdk/records/request_records.h"
#include "sdk/records/time_records.h"
#include "sdk/records/user_records.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body = fuzz::Text(data, size);
    const UserResponse user = ParseRecord<UserResponse>(body);
    if (user.user && user.user->games)
        for (const Game& game : *user.user->games) (void)game.config.dump();
    (void)ParseRecord<TimeResponse>(body);
    (void)ParseRecord<Response<UserGameResponse>>(body);
    (void)ParseRecord<Response<UserLogin>>(body);
    (void)ParseRecord<ListResponse<NFT>>(body);
    (void)ParseRecord<ListResponse<GameItem>>(body);
    // What the game sends: a join carries the text as a JSON value, which writes again.
    const JoinGame join(7, body);
    const std::string joinBody = ToJsonBody(join);
    fuzz::Require(engine::JsonUtility::TryParse(joinBody, records::kMaxBodyDepth).has_value(), "a join body is JSON");
    return 0;
}
