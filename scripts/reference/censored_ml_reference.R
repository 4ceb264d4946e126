#!/usr/bin/env Rscript
# Reference maximum-likelihood fits of the log-linear depletion model with values below the LOQ
# left-censored at the LOQ, computed independently of the program: survival::survreg with a
# Gaussian error on ln(concentration), then polished by optim (BFGS with the analytic gradient,
# from survreg's answer) on the same log-likelihood. Reads the animals written by
# make_censored_animals.py and writes, for every animal with a maximum, ln c0, k, sigma and the
# deviance -2 ln L, printed to 17 significant digits.
#   Rscript scripts/reference/censored_ml_reference.R tests/data/reference/censored_animals.csv \
#       > tests/data/reference/censored_ml_reference.csv
# Needs r-base-core and r-cran-survival (Debian); the tests read only the CSV.
suppressPackageStartupMessages(library(survival))
args <- commandArgs(trailingOnly = TRUE)
d <- read.csv(args[1], stringsAsFactors = FALSE)

loglik <- function(p, t, u, cens) {
    mu <- p[1] - p[2] * t
    s <- exp(p[3])
    sum(ifelse(cens, pnorm((u - mu) / s, log.p = TRUE), dnorm(u, mu, s, log = TRUE)))
}
gradient <- function(p, t, u, cens) {
    mu <- p[1] - p[2] * t
    s <- exp(p[3])
    z <- (u - mu) / s
    # d ln L / d mu and d ln L / d ln s, per observation.
    mills <- exp(dnorm(z, log = TRUE) - pnorm(z, log.p = TRUE))
    dmu <- ifelse(cens, -mills / s, z / s)
    dls <- ifelse(cens, -mills * z, z * z - 1)
    c(sum(dmu), sum(-dmu * t), sum(dls))
}

cat("animal,ln_c0,k,sigma,deviance,survreg_deviance\n")
for (a in unique(d$animal)) {
    x <- d[d$animal == a, ]
    if (x$expect[1] != "max") next
    cens <- x$conc < x$loq
    u <- log(ifelse(cens, x$loq, x$conc))
    t <- x$time
    # survreg from its own start, and again from the least-squares line of the quantified
    # values, where its Newton iteration can stall far out; the better of the two is polished.
    control <- survreg.control(rel.tolerance = 1e-13, iter.max = 500)
    start <- lm(u[!cens] ~ t[!cens])
    fits <- list(
        suppressWarnings(survreg(Surv(u, !cens, type = "left") ~ t, dist = "gaussian", control = control)),
        suppressWarnings(survreg(Surv(u, !cens, type = "left") ~ t, dist = "gaussian", control = control,
                                 init = c(coef(start), log(summary(start)$sigma)))))
    fit <- fits[[which.max(sapply(fits, function(f) f$loglik[2]))]]
    p0 <- c(coef(fit)[[1]], -coef(fit)[[2]], log(fit$scale))
    pol <- optim(p0, function(p) -loglik(p, t, u, cens), function(p) -gradient(p, t, u, cens),
                 method = "BFGS", control = list(reltol = 1e-16, maxit = 10000, parscale = pmax(abs(p0), 1e-3)))
    p <- if (-pol$value >= loglik(p0, t, u, cens)) pol$par else p0
    cat(sprintf("%s,%.17g,%.17g,%.17g,%.17g,%.17g\n", a, p[1], p[2], exp(p[3]),
                -2 * loglik(p, t, u, cens), -2 * fit$loglik[2]))
}
