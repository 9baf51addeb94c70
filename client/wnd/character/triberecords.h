#pragma once
#include <cstdint>

struct TribeMember {
    int32_t id = 0;
    int32_t sortValue = 0;  // the last ordering key: smaller first
    uint8_t online = 0;
    int32_t value10 = 0;    // kept as the server sends it
    int32_t contribution = 0;
    uint8_t value18 = 0;    // kept as the server sends it
    char name[13] = {};
    char position[13] = {};
    int32_t rank = 0;       // 99 chief .. 50 member, 0 any other text
};

struct TribeApplicant {
    int32_t id = 0;
    int16_t level = 0;
    char name[13] = {};
};

// The detail records of a member or an applicant ('\\' and '^'): kept, not shown.
struct TribeDetail {
    int32_t id = 0;
    uint8_t flag = 0;
    int32_t first = 0, second = 0;
    char text[9] = {};
};

// The tribe's values and the own standing in it.
struct TribeStanding {
    int32_t level = 0, technology = 0, military = 0;
    int32_t strength = 0, prosperity = 0, security = 0, resources = 0, funds = 0;
    int32_t contribution[2] = {};
    char tribeName[40] = {};
    int32_t positionCode = 0;
};
