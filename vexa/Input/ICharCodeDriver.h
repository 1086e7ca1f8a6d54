#pragma once
// Passes every typed character code to a function (window thread).

#include <boost/function.hpp>

namespace Vexa
{

class ICharCodeDriver
{
public:
    virtual ~ICharCodeDriver() = default;
    virtual void Initialize() = 0;
    virtual void Finalize() = 0;
    virtual void SetFunction(const boost::function<void(unsigned int)>& function) = 0;
};

} // namespace Vexa
