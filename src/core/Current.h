#pragma once
// The one way code reaches a process-wide service that someone else provides: the renderer, the
// sound player, the game control, the clock. `Current<Service>::get()` answers the installed
// service, or the service's stand-in when none is installed (a null twin that does nothing, or the
// plain default such as the steady clock), so a caller never tests for absence. A `Scope` installs
// a service for its own lifetime: the application holds one for each service it builds, for as
// long as it owns the service, and a test holds one around its double. The newest living scope's
// service is the current one, so when a scope ends the one it replaced is back; a scope that ends
// out of order (an owner that goes first) only leaves the chain and never leaves a stale service.
//
// Each service names its stand-in once, next to its interface:
//     template <> GameControl& Current<GameControl>::standIn();
// and defines it in its source file (a function-local static, so it exists before main and for
// every thread). Installing is not synchronised: install before the threads that read the service
// start and end the scope after they stop. Reading is two loads.

template <class Service> class Current
{
public:
    static Service& get() { return top ? *top->service : standIn(); }
    // The installed service, or null: only for the few callers to whom "nobody provides it" means
    // something other than the stand-in's answer.
    static Service* installedOrNull() { return top ? top->service : nullptr; }

    class [[nodiscard]] Scope
    {
    public:
        explicit Scope(Service& service)
            : service(&service)
            , below(top)
        {
            top = this;
        }
        ~Scope()
        {
            if (top == this) {
                top = below;
                return;
            }
            for (Scope* above = top; above; above = above->below)
                if (above->below == this) {
                    above->below = below;
                    return;
                }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class Current;
        Service* service;
        Scope* below;
    };

private:
    // Defined (specialised) by the service's own source file.
    static Service& standIn();
    static inline Scope* top = nullptr;
};
