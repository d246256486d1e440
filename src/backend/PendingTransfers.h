#pragma once

#include <cstdint>
#include <map>
#include <string>

/// The currency changes on their way to the backend. A balance read while a change of its currency was open (or
/// sent after the read) may or may not include that change, so it is not taken for the truth; and a change that
/// was lost puts the balances out of step until they are compared again.
class PendingTransfers {
public:
    /// What was open and sent when a read went out.
    class ReadMark {
    private:
        friend class PendingTransfers;
        std::map<std::string, std::uint64_t> sentAtRead;  ///< codes with nothing open at the read
    };

    /// `change` is signed: negative for a subtraction.
    void Sent(const std::string& code, std::int32_t change);
    void Finished(const std::string& code, std::int32_t change);

    /// The signed sum of the open changes of `code`.
    std::int64_t OpenChange(const std::string& code) const;
    bool Idle() const;

    ReadMark MarkRead() const;
    /// Nothing of `code` was open when `mark` was taken, and nothing has been sent since.
    bool Unchanged(const ReadMark& mark, const std::string& code) const;

    /// A change was lost (failed or skipped): the balances must be read and compared again.
    bool outOfStep = false;

private:
    struct Lane {
        int open = 0;
        std::int64_t openChange = 0;
        std::uint64_t sent = 0;
    };
    std::map<std::string, Lane> lanes;
};
