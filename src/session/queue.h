// The command queue that exe fills and the main loop replays: a header pair (-1 while rounds
// remain, 0 in the last, then the rounds), (function, times) pairs and a pair with function 0
// that ends the list. One more pair behind the area is always 0.
#pragma once

#include <cstdint>

constexpr int QUEUE_PAIRS = 100;
constexpr std::int16_t QUEUE_HEADER = -1;

struct CommandQueue {
    std::int16_t words[2 * (QUEUE_PAIRS + 1)];
    int pos;                      // index of the pair read next
    std::uint16_t rounds_started; // a 16-bit counter: rounds 0 run 65536 rounds
    int replays;                  // of the pair at pos
};

std::int16_t* queue_pair(CommandQueue* q, int k);
void queue_clear(CommandQueue* q); // empty, the position on the first pair
bool queue_replaying(const CommandQueue* q);
// Ends the replay after the current line: the first word at the position becomes 0.
void queue_stop(CommandQueue* q);
// The function number of the next line of a replay under way; moves the position on, to the
// next round and back to the first pair after the list.
int queue_next_function(CommandQueue* q);
