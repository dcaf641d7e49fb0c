class { d f( { iat x mted
/*