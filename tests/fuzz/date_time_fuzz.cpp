// The date reader: any text; a date it reads lies in years 1 to 9999 and its written form reads back.
#include "progress/online/date_time.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<DateTime> moment = DateTime::Parse(fuzz::Text(data, size));
    if (!moment) return 0;
    fuzz::Require(moment->Year() >= 1 && moment->Year() <= 9999, "a read date lies in years 1 to 9999");
    const std::optional<DateTime> back = DateTime::Parse(moment->ToString());
    fuzz::Require(back && *back == *moment, "the written form reads back to the same moment");
    return 0;
}
