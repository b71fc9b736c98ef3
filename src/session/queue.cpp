// The command queue and its operations.
#include "session/queue.h"

#include <cstring>

std::int16_t* queue_pair(CommandQueue* q, int k) {
    return &q->words[2 * k];
}

void queue_clear(CommandQueue* q) {
    std::memset(q->words, 0, sizeof q->words);
    q->pos = 0;
}

bool queue_replaying(const CommandQueue* q) {
    return q->words[2 * q->pos] != 0;
}

void queue_stop(CommandQueue* q) {
    q->words[2 * q->pos] = 0;
}

// The position stands on a header: a new round begins, the last one clears the header.
static void begin_round(CommandQueue* q) {
    std::int16_t* header = queue_pair(q, q->pos);
    q->rounds_started++;
    if (q->rounds_started == static_cast<std::uint16_t>(header[1])) header[0] = 0;
    q->pos++;
    q->replays = 0;
}

int queue_next_function(CommandQueue* q) {
    if (queue_pair(q, q->pos)[0] == QUEUE_HEADER) begin_round(q);
    std::int16_t* pair = queue_pair(q, q->pos);
    int function = pair[0];
    q->replays++;
    if (q->replays >= pair[1]) {
        q->pos++;
        q->replays = 0;
        if (queue_pair(q, q->pos)[0] == 0) q->pos = 0;
    }
    return function;
}
