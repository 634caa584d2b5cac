/*
 * Answers each question with nothing and completes at once without suspending, so ticket creation
 * can run where no operator is present.
 */
#include "data/TicketQuestions.h"

namespace vorn {

QCoro::Task<std::optional<CustomerObject>> TicketQuestions::pickCustomer(std::string) { co_return std::nullopt; }

QCoro::Task<std::optional<int64_t>> TicketQuestions::pickTable() { co_return std::nullopt; }

QCoro::Task<std::optional<int64_t>> TicketQuestions::askGuests() { co_return std::nullopt; }

QCoro::Task<void> TicketQuestions::alert(std::string, std::string) { co_return; }

}  // namespace vorn
