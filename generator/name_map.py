"""The static perfect hash from an English or alias name to its two targets.

Hash and displace. A key's 64-bit hash h (its bytes taken eight at a time as
little-endian words, the last one padded with zero bytes; each word xored into
a state started from the seed xor the length times a multiplier, then the
state multiplied and folded; at the end the murmur3 finaliser) gives three numbers
from disjoint bits: its bucket (bits 42 and up, modulo the bucket count), f1
(bits 0-20, modulo the slot count N) and f2 (bits 21-41, modulo N - 1, plus
one). Each bucket has a displacement pair (d0, d1), and the key's slot is
(f1 + d0 * f2 + d1) modulo N. N is a prime, so f2 is never a multiple of it.
A lookup hashes once, reads one pair and compares one stored key. The same
arithmetic is in src/database/name_hash.hpp; the two must agree bit for bit.
"""

from .checks import GenerationError, expect, expect_equal

MASK64 = (1 << 64) - 1
WORD_MULTIPLIER = 0x9E3779B97F4A7C15
FIELD_BITS = 21
FIELD_MASK = (1 << FIELD_BITS) - 1
NO_TARGET = 0xFFFF

KEYS_PER_BUCKET = 4
LOAD_FACTOR = 0.9
MAX_SEEDS = 64


def name_hash(key, seed):
    """The 64-bit hash of the bytes of key."""
    h = seed ^ ((len(key) * WORD_MULTIPLIER) & MASK64)
    for start in range(0, len(key), 8):
        h = ((h ^ int.from_bytes(key[start : start + 8], "little")) * WORD_MULTIPLIER) & MASK64
        h ^= h >> 32
    h ^= h >> 33
    h = (h * 0xFF51AFD7ED558CCD) & MASK64
    h ^= h >> 33
    h = (h * 0xC4CEB9FE1A85EC53) & MASK64
    h ^= h >> 33
    return h


def _fields(h, bucket_count, slot_count):
    bucket = (h >> (2 * FIELD_BITS)) % bucket_count
    f1 = (h & FIELD_MASK) % slot_count
    f2 = 1 + ((h >> FIELD_BITS) & FIELD_MASK) % (slot_count - 1)
    return bucket, f1, f2


class NameMap:
    def __init__(self, seed, slots, displacements):
        self.seed = seed
        self.slots = slots  # per slot: (key bytes, english, alias) or None
        self.displacements = displacements  # per bucket: (d0, d1)

    def find(self, key):
        """The (english, alias) targets of key, or None; the lookup of the runtime."""
        n = len(self.slots)
        bucket, f1, f2 = _fields(name_hash(key, self.seed), len(self.displacements), n)
        d0, d1 = self.displacements[bucket]
        slot = self.slots[(f1 + d0 * f2 + d1) % n]
        if slot is None or slot[0] != key:
            return None
        return slot[1], slot[2]


def _is_prime(n):
    if n < 2:
        return False
    f = 2
    while f * f <= n:
        if n % f == 0:
            return False
        f += 1
    return True


def _place(entries, seed, bucket_count, slot_count):
    """The slots and displacements for one seed, or None when a bucket cannot be placed."""
    buckets = [[] for _ in range(bucket_count)]
    for key in entries:
        bucket, f1, f2 = _fields(name_hash(key, seed), bucket_count, slot_count)
        buckets[bucket].append((f1, f2, key))
    slots = [None] * slot_count
    displacements = [(0, 0)] * bucket_count
    # Largest buckets first, while the table is still empty; ties by bucket number.
    for bucket in sorted(range(bucket_count), key=lambda b: (-len(buckets[b]), b)):
        members = buckets[bucket]
        if not members:
            continue
        placed = False
        for d0 in range(slot_count):
            base = [(f1 + d0 * f2) % slot_count for f1, f2, _ in members]
            if len(set(base)) != len(base):
                continue  # d1 shifts every member alike, so these never separate
            for d1 in range(slot_count):
                chosen = [(b + d1) % slot_count for b in base]
                if all(slots[s] is None for s in chosen):
                    for s, (_, _, key) in zip(chosen, members):
                        slots[s] = key
                    displacements[bucket] = (d0, d1)
                    placed = True
                    break
            if placed:
                break
        if not placed:
            return None
    return slots, displacements


def build(targets):
    """targets: key bytes -> (english, alias), NO_TARGET for none. Keys in a fixed order."""
    keys = list(targets)
    expect(len(set(keys)) == len(keys), "the name map keys are distinct")
    slot_count = int(len(keys) / LOAD_FACTOR) + 1
    while not _is_prime(slot_count):
        slot_count += 1
    expect(slot_count < 0xFFFF, "slot numbers and displacements fit 16 bits")
    bucket_count = (len(keys) + KEYS_PER_BUCKET - 1) // KEYS_PER_BUCKET
    for seed in range(MAX_SEEDS):
        placed = _place(keys, seed, bucket_count, slot_count)
        if placed is not None:
            slots, displacements = placed
            table = [None if key is None else (key, *targets[key]) for key in slots]
            return NameMap(seed, table, displacements)
    raise GenerationError(f"no seed below {MAX_SEEDS} gives a perfect hash of the {len(keys)} names")


def check(name_map, targets, non_keys):
    """Every key finds its targets; every non-key finds nothing."""
    for key, expected in targets.items():
        expect_equal(name_map.find(key), expected, f"name map lookup of {key.decode()!r}")
    expect_equal(sum(1 for s in name_map.slots if s is not None), len(targets), "occupied name map slots")
    tried = 0
    for key in non_keys:
        if key in targets:
            continue
        expect(name_map.find(key) is None, f"name map finds nothing for the non-key {key!r}")
        tried += 1
    expect(tried >= 5000, f"the name map was tried with at least 5000 non-keys ({tried})")
    return tried


def non_keys(keys, other_names):
    """Texts close to the keys: each with one byte changed, each without its colons, and
    the other names of the database."""
    found = []
    for key in keys:
        middle = len(key) // 2
        found.append(key[:middle] + bytes([key[middle] ^ 0x01]) + key[middle + 1 :])
        found.append(key[:-1] + b"_:")
        found.append(key[1:-1])
    found.extend(other_names)
    return found
